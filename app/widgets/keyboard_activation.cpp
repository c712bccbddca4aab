/*
 * Turns a plain Enter received by a window into a Space press and release sent to its focused
 * button. Those events go straight to the button, which is not a window, so the filter lets them
 * pass.
 */
#include "widgets/keyboard_activation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

namespace {

bool isActivationKey(const QKeyEvent &key)
{
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // Enter on the number pad carries KeypadModifier, which must not count as a held modifier.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return enter && modifiers == Qt::NoModifier && !key.isAutoRepeat();
}

} // namespace

KeyboardActivation::KeyboardActivation(QObject *parent) : QObject(parent) {}

void KeyboardActivation::install()
{
    QCoreApplication *app = QCoreApplication::instance();
    app->installEventFilter(new KeyboardActivation(app));
}

bool KeyboardActivation::activate(QObject *button)
{
    if (button == nullptr || !button->inherits("QQuickAbstractButton") || !button->property("enabled").toBool()) {
        return false;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &press);
    QCoreApplication::sendEvent(button, &release);
    return true;
}

bool KeyboardActivation::eventFilter(QObject *watched, QEvent *event)
{
    // Looked at once, as the window receives the key, before any item does.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType()) {
        return false;
    }
    if (!isActivationKey(*static_cast<QKeyEvent *>(event))) {
        return false;
    }
    // Without a focus object this passes null, and the false that comes back lets the key go on to
    // the window.
    return activate(static_cast<QWindow *>(watched)->focusObject());
}
