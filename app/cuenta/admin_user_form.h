#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// The state of the account sheet (AdminUserSheet.qml) while it is open: a new account, or the edit of
/// an existing one. The inputs themselves belong to the sheet; this holds what pre-fills them, the
/// active flag and the account being edited. "Guardar" hands the typed texts to the admin users screen,
/// which sends them and reports back with `saved()`.
class AdminUserFormState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by AdminUsersScreenState")
    Q_PROPERTY(bool editMode READ editMode CONSTANT)
    /// "Editar usuario" or "Crear usuario".
    Q_PROPERTY(QString heading READ heading CONSTANT)
    /// The name and e-mail address the inputs start with.
    Q_PROPERTY(QString initialNombre READ initialNombre CONSTANT)
    Q_PROPERTY(QString initialEmail READ initialEmail CONSTANT)
    /// "Usuario activo" (edit mode only).
    Q_PROPERTY(bool activo READ activo WRITE setActivo NOTIFY activoChanged)

public:
    /// A sheet for a new account (no record) or for editing `user`, whose "id" is a whole number.
    explicit AdminUserFormState(std::optional<qint64> userId, const QJsonObject &user,
                                QObject *parent = nullptr);

    [[nodiscard]] bool editMode() const { return m_userId.has_value(); }
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString initialNombre() const { return m_initialNombre; }
    [[nodiscard]] QString initialEmail() const { return m_initialEmail; }
    [[nodiscard]] bool activo() const { return m_activo; }
    void setActivo(bool activo);
    [[nodiscard]] std::optional<qint64> userId() const { return m_userId; }

    /// "Guardar", with the inputs' texts as typed (the password is ignored in edit mode).
    Q_INVOKABLE void save(const QString &nombre, const QString &email, const QString &password);

Q_SIGNALS:
    void activoChanged();
    void saveRequested(const QString &nombre, const QString &email, const QString &password);
    /// The server accepted the save: the sheet closes.
    void saved();

private:
    std::optional<qint64> m_userId;
    QString m_initialNombre;
    QString m_initialEmail;
    bool m_activo = true;
};
