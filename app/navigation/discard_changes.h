#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

/// The question a form with changes asks before it closes any way but by saving (the back control,
/// Escape, Alt+Left, the mouse back button): "¿Descartar los cambios?", answered "Descartar" (close and
/// lose the input) or "Seguir editando" (stay). Any other way of closing the question stays too. A form
/// without changes closes at once.
///
/// A form's page calls it from its `handleBack()`:
/// `return formState.handleBack(...)`, where the state answers `DiscardChanges::handleBack(this, changed)`.
namespace DiscardChanges {

inline const QString question = QStringLiteral("¿Descartar los cambios?");
inline const QString discardText = QStringLiteral("Descartar");
inline const QString keepText = QStringLiteral("Seguir editando");

/// Asks the question; true when the answer is "Descartar".
[[nodiscard]] QCoro::Task<bool> ask();

/// A back request for the page that `pagePart` lies in: false (let the page close now) when nothing
/// changed; otherwise asks, closes the page with no result after "Descartar", and gives true (the page
/// stays for now).
bool handleBack(QObject *pagePart, bool changed);

} // namespace DiscardChanges
