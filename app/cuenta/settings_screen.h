#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

/// The state of SettingsScreen.qml: the session's status, login and logout, the way to the
/// administrator accounts behind the master password, and the general entries.
///
/// `isAdmin` follows the session, so the page changes at once on login and logout.
class SettingsScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY isAdminChanged)
    /// "Recargar datos" is running (and disabled).
    Q_PROPERTY(bool reloading READ reloading NOTIFY reloadingChanged)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    static inline const QString reloadedMessage = QStringLiteral("Datos actualizados correctamente");
    static inline const QString logoutNotForgottenMessage =
        QStringLiteral("Sesión cerrada, pero no se pudo borrar del almacén seguro de credenciales de este "
                       "equipo.");

    explicit SettingsScreenState(QObject *parent = nullptr);

    [[nodiscard]] bool isAdmin() const;
    [[nodiscard]] bool reloading() const { return m_reloading; }
    [[nodiscard]] static QString version() { return QStringLiteral("1.0.0"); }

    /// "Iniciar sesión como administrador": pushes the login page.
    Q_INVOKABLE void openLogin();
    /// "Cerrar sesión", at once, without a question.
    Q_INVOKABLE void logout();
    /// "Administrar usuarios": asks the master password, has the server check it, then opens the page.
    Q_INVOKABLE void manageUsers();
    /// "Recargar datos": drops the response cache and has the tabs load their lists again; says
    /// "Datos actualizados correctamente" when that worked, else the failure's text.
    Q_INVOKABLE void reloadApp();
    /// "Acerca de".
    Q_INVOKABLE void showAbout();
    /// "Política de privacidad".
    Q_INVOKABLE void showPrivacy();

    // Awaitable forms of the actions above.
    QCoro::Task<> logoutFlow();
    QCoro::Task<> manageUsersFlow();
    QCoro::Task<> reloadFlow();

Q_SIGNALS:
    void isAdminChanged();
    void reloadingChanged();

private:
    void setReloading(bool reloading);

    bool m_reloading = false;
};
