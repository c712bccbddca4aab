#pragma once

#include "models/json_list_model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

class AdminUserFormState;

/// The state of AdminUsersScreen.qml: the administrator accounts of the server, listed, created,
/// edited (name, e-mail address, active or not) and deleted.
///
/// The page does not check the session itself; the server decides with the token the requests carry.
/// Every failure is shown in the notification bar; after each successful change the list is reloaded.
class AdminUsersScreenState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    /// The list is being requested.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// One row per account, in the server's order, with the roles `nombre` and `email` (texts) and
    /// `editable` (false for a record without a whole-number "id": it can be neither edited nor deleted).
    /// A reload changes only the rows that differ; rows are matched by "id".
    Q_PROPERTY(JsonListModel *users READ users CONSTANT)

public:
    explicit AdminUsersScreenState(QObject *parent = nullptr);

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] JsonListModel *users() { return &m_rows; }
    [[nodiscard]] const QJsonArray &records() const { return m_users; }

    /// Active when "activo" is absent, null or 1 (a JSON true counts as 1).
    [[nodiscard]] static bool isActive(const QJsonValue &activo);
    /// The record's "id" when it is a whole number.
    [[nodiscard]] static std::optional<qint64> wholeId(const QJsonValue &id);
    /// The question asked before deleting the account of `nombre`.
    [[nodiscard]] static QString deletionQuestion(const QString &nombre);

    /// Reloads the list.
    Q_INVOKABLE void loadUsers();
    /// Opens the account sheet: for a new account with -1, else for the account in that row.
    Q_INVOKABLE void openUserForm(int row = -1);
    /// "Eliminar" on a row: asks, deletes and reloads.
    Q_INVOKABLE void deleteUser(int row);

    // Awaitable forms of the actions above.
    QCoro::Task<> loadFlow();
    QCoro::Task<> userFormFlow(int row);
    QCoro::Task<> deleteFlow(int row);
    /// The sheet's state for a new account (-1) or the account in `row`; nothing for a row that cannot be
    /// edited. Its "Guardar" is wired to this screen.
    AdminUserFormState *createForm(int row);
    /// Sends what the sheet holds; on success the sheet closes and the list reloads.
    QCoro::Task<> saveFlow(QPointer<AdminUserFormState> form, QString nombre, QString email,
                           QString password);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void loadingChanged();

private:
    void setLoading(bool loading);
    void setUsers(const QJsonArray &users);
    [[nodiscard]] QJsonObject record(int row) const;

    bool m_loading = true;
    QJsonArray m_users;
    JsonListModel m_rows;
};
