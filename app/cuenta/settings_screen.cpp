/*
 * An action runs at once or starts a coroutine that waits for a dialog, the server or the tabs and
 * then reports in the notification bar or opens a page. The session is not stored here: isAdmin
 * asks the shared provider on each read, and the provider's change signal is passed on so that
 * bindings read it again. A coroutine that uses the page after a wait first checks that it still
 * exists.
 */
#include "settings_screen.h"

#include "navigation/dialogs.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "session/auth_provider.h"
#include "shell/main_layout.h"
#include "api/api.h"

#include <QPointer>

namespace {

QString aboutTitle()
{
    return QStringLiteral("Velmoria");
}

QString aboutText()
{
    return QStringLiteral("Aplicación oficial para eventos, orquídeas y exposiciones.");
}

QString privacyTitle()
{
    return QStringLiteral("Política de privacidad");
}

QString privacyText()
{
    return QStringLiteral("Esta aplicación no comparte información personal sin consentimiento.");
}

QString masterPasswordDialog()
{
    return QStringLiteral("MasterPasswordDialog");
}

QString adminUsersPage()
{
    return QStringLiteral("AdminUsersScreen");
}

/// The master password as typed, or nothing when the dialog was cancelled or left empty.
std::optional<QString> typedPassword(const QVariant &answer)
{
    // An answer that is not a text counts as no password and is not converted: the number 5 gives
    // nothing rather than "5".
    if (answer.typeId() != QMetaType::QString || answer.toString().isEmpty()) {
        return std::nullopt;
    }
    return answer.toString();
}

} // namespace

SettingsScreenState::SettingsScreenState(QObject *parent) : QObject(parent)
{
    // Without a provider there is nothing to follow, and isAdmin then answers false.
    if (AuthProvider *auth = AuthProvider::instance()) {
        connect(auth, &AuthProvider::changed, this, &SettingsScreenState::isAdminChanged);
    }
}

bool SettingsScreenState::isAdmin() const
{
    const AuthProvider *auth = AuthProvider::instance();
    return auth != nullptr && auth->isAdmin();
}

void SettingsScreenState::openLogin()
{
    Navigator::instance()->open(QStringLiteral("LoginScreen"));
}

void SettingsScreenState::logout()
{
    QCoro::connect(logoutFlow(), this, [] {});
}

void SettingsScreenState::manageUsers()
{
    QCoro::connect(manageUsersFlow(), this, [] {});
}

void SettingsScreenState::reloadApp()
{
    QCoro::connect(reloadFlow(), this, [] {});
}

void SettingsScreenState::showAbout()
{
    QCoro::connect(Dialogs::inform(aboutTitle(), aboutText()), this, [] {});
}

void SettingsScreenState::showPrivacy()
{
    QCoro::connect(Dialogs::inform(privacyTitle(), privacyText()), this, [] {});
}

QCoro::Task<> SettingsScreenState::logoutFlow()
{
    const QPointer<SettingsScreenState> self(this);
    const bool forgotten = co_await AuthProvider::instance()->logout();
    // Success is silent: only a false result brings up a message, and only while the page still
    // exists.
    if (self && !forgotten) {
        Notifier::show(this, logoutNotForgottenMessage);
    }
}

QCoro::Task<> SettingsScreenState::manageUsersFlow()
{
    const QPointer<SettingsScreenState> self(this);
    const std::optional<QString> password = typedPassword(co_await Dialogs::open(masterPasswordDialog()));
    // The page can go away while the dialog is open, so a destroyed page and a missing password
    // each end the flow before any request is sent.
    if (!self || !password) {
        co_return;
    }
    bool accepted = false;
    QString failure;
    try {
        co_await Api::checkMasterPassword(*password);
        accepted = true;
    } catch (...) {
        failure = Api::friendlyMessage(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (accepted) {
        Navigator::instance()->open(adminUsersPage());
    } else {
        Notifier::show(this, failure);
    }
}

QCoro::Task<> SettingsScreenState::reloadFlow()
{
    if (m_reloading) {
        co_return;
    }
    // Set before the first wait, so that a second call made during the reload returns at the check
    // above.
    setReloading(true);
    const QPointer<SettingsScreenState> self(this);
    // Nothing cached may answer in place of the server, and every tab that exists loads its lists again.
    Api::invalidateAllDataCaches();
    QString failure;
    try {
        // Without a main layout there are no tabs to reload; the flow then ends as a success,
        // since the failure text stays empty.
        if (MainLayoutState *layout = MainLayoutState::current()) {
            co_await layout->reloadTabs();
        }
    } catch (...) {
        failure = Api::friendlyMessage(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (failure.isEmpty()) {
        Notifier::show(this, reloadedMessage, QColor::fromRgba(Notifier::successColor));
    } else {
        Notifier::show(this, failure);
    }
    setReloading(false);
}

void SettingsScreenState::setReloading(bool reloading)
{
    if (m_reloading != reloading) {
        m_reloading = reloading;
        Q_EMIT reloadingChanged();
    }
}
