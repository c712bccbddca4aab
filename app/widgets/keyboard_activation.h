#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// Enter, Return and a screen reader's "press" action activate a button as Space does.
///
/// Qt Quick Controls 6.4 buttons (Button, ToolButton, ItemDelegate, SwitchDelegate, MenuItem, …) take
/// only Space, and do nothing on the accessibility press action unless told; their `click()` is not
/// reachable from QML or the meta-object system before Qt 6.8. Activation therefore goes through the
/// one path every button handles: a Space press and release, so a checkable button toggles, a menu item
/// triggers, and `clicked` follows as for a key press.
///
/// Installed on the application, the filter activates the focused button of any window on a plain
/// Enter or Return (no modifier, not repeated) and consumes the key. Any other key, and Enter on
/// anything but a button (a text field, a list), goes on as before.
///
/// In QML, as a singleton, for the screen reader's press action. A control whose accessible role is a
/// button or a tab (Button, ToolButton, RoundButton, AbstractButton, a PageTab) already lists "Press" by
/// its role; an
/// `Accessible.onPressAction` handler would list it a second time, so such a control declares
/// `function accessiblePressAction() { KeyboardActivation.press(root); }`, which Qt calls for a press
/// nothing else handled. Controls of other roles (list items, menu items) list no press of their
/// own and use `Accessible.onPressAction: KeyboardActivation.press(root)`.
class KeyboardActivation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit KeyboardActivation(QObject *parent = nullptr);

    /// Installs one filter on the running application (owned by it).
    static void install();

    /// Activates `button` (a Qt Quick Controls button) as Space does; false, doing nothing, for
    /// anything else and for a disabled button.
    static bool activate(QObject *button);

    /// `activate`, for views.
    Q_INVOKABLE bool press(QObject *button) const { return activate(button); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
