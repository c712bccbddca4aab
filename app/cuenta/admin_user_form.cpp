/*
 * Holds the starting values and the active flag of an account form, and forwards a save as a
 * signal without contacting the server. The presence of an identifier decides between editing and
 * creating.
 */
#include "admin_user_form.h"

#include "records/json_text.h"
#include "cuenta/admin_users_screen.h"

// A new account starts active whatever the record says; for an existing one isActive() interprets
// the stored flag.
AdminUserFormState::AdminUserFormState(std::optional<qint64> userId, const QJsonObject &user, QObject *parent)
    : QObject(parent), m_userId(userId),
      m_initialNombre(JsonText::toText(user.value(QStringLiteral("nombre")))),
      m_initialEmail(JsonText::toText(user.value(QStringLiteral("email")))),
      m_activo(!userId || AdminUsersScreenState::isActive(user.value(QStringLiteral("activo"))))
{}

QString AdminUserFormState::heading() const
{
    return editMode() ? QStringLiteral("Editar usuario") : QStringLiteral("Crear usuario");
}

void AdminUserFormState::setActivo(bool activo)
{
    if (m_activo != activo) {
        m_activo = activo;
        Q_EMIT activoChanged();
    }
}

void AdminUserFormState::save(const QString &nombre, const QString &email, const QString &password)
{
    // The active flag is not among the arguments; the receiver reads it from this object.
    Q_EMIT saveRequested(nombre, email, editMode() ? QString() : password);
}
