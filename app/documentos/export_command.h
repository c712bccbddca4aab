#pragma once

#include "api/api_config.h"

#include <QStringList>

/// The command line of the documents: `zefa --export DOCUMENTO --evento ID --output ARCHIVO`, and
/// `zefa --help`. Progress and messages go to standard error, in Spanish.
namespace ExportCommand {

/// Whether the arguments ask for the command line (--export, --help or -h) instead of the window.
[[nodiscard]] bool pedido(int argc, char *argv[]);

/// Runs the command line inside an existing application object (whose caller closes the API's
/// connections before the application ends, as the window's start-up does): 0 when the file is complete, 1 when
/// it could not be made (its message printed), 2 for wrong arguments.
[[nodiscard]] int ejecutar(const QStringList &arguments, const ApiConfig &config);

/// The text `zefa --help` prints.
[[nodiscard]] QString ayuda();

} // namespace ExportCommand
