#pragma once

#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace CarpetaPropuesta {

/// The folder a save chooser opens in: the folder of `ultimoArchivo` (the last file saved, may be
/// empty), else the desktop's folder for `ubicacion`, else the home folder — the first that exists.
/// Many desktops have no Documents or Pictures folder, and a chooser pointed at a missing folder
/// lists another one while proposing a path inside the missing one.
[[nodiscard]] QUrl para(QStandardPaths::StandardLocation ubicacion, const QString &ultimoArchivo = {});

} // namespace CarpetaPropuesta
