#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

/// The state of LoginScreen.qml: an administrator signs in with an e-mail address and a password.
///
/// On success the page closes itself and the whole application switches to administrator mode through
/// the session; on failure it stays open, keeps the typed texts and shows the message in the
/// notification bar. The texts go to the server exactly as typed, empty or not.
class LoginScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// A login request is running: the "Entrar" button is replaced by a progress circle.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// The password is shown in clear.
    Q_PROPERTY(bool showPassword READ showPassword NOTIFY showPasswordChanged)

public:
    using QObject::QObject;

    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool showPassword() const { return m_showPassword; }

    Q_INVOKABLE void toggleShowPassword();
    /// "Entrar". Ignored while a request is running.
    Q_INVOKABLE void login(const QString &email, const QString &password);
    /// The same, awaitable.
    QCoro::Task<> submit(QString email, QString password);

Q_SIGNALS:
    void busyChanged();
    void showPasswordChanged();

private:
    void setBusy(bool busy);

    bool m_busy = false;
    bool m_showPassword = false;
};
