/*
 * The page's actions meet in one coroutine, submit, which hands the texts to the session, waits,
 * and then either closes the page or shows the failure. The busy flag brackets that wait and keeps
 * a second request from starting beside the first.
 */
#include "login_screen.h"

#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "session/auth_provider.h"
#include "api/api.h"

#include <QPointer>

void LoginScreenState::toggleShowPassword()
{
    m_showPassword = !m_showPassword;
    Q_EMIT showPasswordChanged();
}

void LoginScreenState::login(const QString &email, const QString &password)
{
    QCoro::connect(submit(email, password), this, [] {});
}

QCoro::Task<> LoginScreenState::submit(QString email, QString password)
{
    if (m_busy) {
        co_return;
    }
    setBusy(true);
    // The page may be destroyed while the request runs; this guarded pointer turns null then, and
    // no member may be touched after the wait until it has been checked.
    const QPointer<LoginScreenState> self(this);
    bool loggedIn = false;
    bool remembered = true;
    QString failure;
    try {
        remembered = co_await AuthProvider::instance()->login(std::move(email), std::move(password));
        loggedIn = true;
    } catch (...) {
        failure = Api::friendlyMessage(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (loggedIn) {
        if (!remembered) {
            // The page closes now: the message belongs to the application, not to it.
            Notifier::showForApp(AuthProvider::notRememberedMessage);
        }
        Navigator::instance()->close(this);
    } else {
        Notifier::show(this, failure);
    }
    setBusy(false);
}

void LoginScreenState::setBusy(bool busy)
{
    if (m_busy != busy) {
        m_busy = busy;
        Q_EMIT busyChanged();
    }
}
