// Qt Quick tests of the keyboard and screen reader behaviour of the shared controls and the shell:
// Enter and Space on buttons and cards, the window's shortcuts, the accessibility press action and
// the names and roles a screen reader is given. The QML side reads the accessibility interfaces through
// `Accessibility` (what an assistive technology sees).

#include "support/quick_test_setup.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickItem>

/// The accessibility interface of an item, as a screen reader reaches it.
class AccessibilityProbe : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE static QString name(QQuickItem *item)
    {
        QAccessibleInterface *face = interfaceOf(item);
        return face ? face->text(QAccessible::Name) : QString();
    }

    Q_INVOKABLE static int role(QQuickItem *item)
    {
        QAccessibleInterface *face = interfaceOf(item);
        return face ? static_cast<int>(face->role()) : -1;
    }

    /// The interface's states by name: checkable, checked, focused, passwordEdit, selected.
    Q_INVOKABLE static QVariantMap state(QQuickItem *item)
    {
        QAccessibleInterface *face = interfaceOf(item);
        if (face == nullptr) {
            return {};
        }
        const QAccessible::State state = face->state();
        return {{QStringLiteral("checkable"), bool(state.checkable)},
                {QStringLiteral("checked"), bool(state.checked)},
                {QStringLiteral("focused"), bool(state.focused)},
                {QStringLiteral("passwordEdit"), bool(state.passwordEdit)},
                {QStringLiteral("selected"), bool(state.selected)}};
    }

    /// How many times the item lists the "press" action (a screen reader offers each one).
    Q_INVOKABLE static int pressActions(QQuickItem *item)
    {
        QAccessibleInterface *face = interfaceOf(item);
        if (face == nullptr || face->actionInterface() == nullptr) {
            return 0;
        }
        return int(face->actionInterface()->actionNames().count(QAccessibleActionInterface::pressAction()));
    }

    /// Runs the "press" action; false when the item offers no actions at all.
    Q_INVOKABLE static bool press(QQuickItem *item)
    {
        QAccessibleInterface *face = interfaceOf(item);
        if (face == nullptr || face->actionInterface() == nullptr) {
            return false;
        }
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        return true;
    }

private:
    static QAccessibleInterface *interfaceOf(QQuickItem *item)
    {
        return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    }
};

namespace {

class KeyboardSetup : public QuickTestSetup
{
protected:
    // As when a screen reader is running: controls then fill in their accessible properties.
    void prepareApplication() override { QAccessible::setActive(true); }

    void prepareEngine(QQmlEngine & /*engine*/) override
    {
        qmlRegisterSingletonType<AccessibilityProbe>(
            "ZefaTest", 1, 0, "Accessibility",
            [](QQmlEngine *, QJSEngine *) -> QObject * { return new AccessibilityProbe; });
    }
};

} // namespace

ZEFA_QUICK_TEST_MAIN(tst_keyboard_quick, KeyboardSetup)

#include "tst_keyboard_quick.moc"
