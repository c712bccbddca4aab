#pragma once

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

/// Saving a photo as the server serves it: its bytes unchanged (no decoding, no re-encoding), written
/// off the user-interface thread to a file that appears whole or not at all.
namespace FotoGuardado {

/// Fails with a FriendlyException carrying a Spanish sentence.
QCoro::Task<> guardar(QUrl foto, QString destino);
/// The file name a save suggests for the photo at `foto`: the last part of its path, or "foto.jpg".
[[nodiscard]] QString suggestedName(const QUrl &foto);

} // namespace FotoGuardado
