/*
 * Lists the accounts and lets an administrator create, edit and delete them. The public methods
 * start coroutines that await the server, a sheet or a dialog, and a successful save or deletion
 * ends in loadUsers(), so the list shows what the server returns rather than a local edit. m_users
 * keeps the raw records in the order of the rows, which is how a row number leads back to a
 * record. After a wait, each flow checks a guarded pointer before using the screen, which may be
 * gone by then.
 */
#include "admin_users_screen.h"

#include "navigation/bottom_sheet.h"
#include "navigation/dialogs.h"
#include "navigation/notifier.h"
#include "records/json_text.h"
#include "cuenta/admin_user_form.h"
#include "api/api.h"

#include <cmath>

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

QString deletionTitle()
{
    return QStringLiteral("Eliminar usuario");
}

QString sheetContent()
{
    return QStringLiteral("AdminUserSheet");
}

QVariantMap sheetProperties(AdminUserFormState *form)
{
    QVariantMap properties;
    // Stored as a plain QObject pointer; the map does not own the form, which remains a child of
    // the screen.
    properties.insert(QStringLiteral("form"), QVariant::fromValue<QObject *>(form));
    return properties;
}

/// The row of one account: its whole-number "id" (absent otherwise, so the row never matches another
/// load's), the texts shown and whether it can be edited.
QJsonObject row(const QJsonValue &value)
{
    const QJsonObject user = value.toObject();
    const std::optional<qint64> id = AdminUsersScreenState::wholeId(user.value(key("id")));
    QJsonObject shown{{key("nombre"), JsonText::toText(user.value(key("nombre")))},
                      {key("email"), JsonText::toText(user.value(key("email")))},
                      {key("editable"), id.has_value()}};
    // Without a usable identifier the row is still shown, but "editable" is false, and
    // createForm() and deleteFlow() refuse it too.
    if (id) {
        shown.insert(key("id"), *id);
    }
    return shown;
}

} // namespace

AdminUsersScreenState::AdminUsersScreenState(QObject *parent)
    : QObject(parent), m_rows({"nombre", "email", "editable"})
{
}

void AdminUsersScreenState::componentComplete()
{
    loadUsers();
}

// Accepts the flag as a boolean or a number. A missing or null flag counts as active, 1 is active,
// and 0, 2 or the text "1" are not.
bool AdminUsersScreenState::isActive(const QJsonValue &activo)
{
    if (activo.isUndefined() || activo.isNull()) {
        return true;
    }
    if (activo.isBool()) {
        return activo.toBool();
    }
    return activo.isDouble() && activo.toDouble() == 1.0;
}

std::optional<qint64> AdminUsersScreenState::wholeId(const QJsonValue &id)
{
    if (!id.isDouble()) {
        return std::nullopt;
    }
    const double number = id.toDouble();
    // Beyond 2^53 a double no longer holds every whole number exactly.
    constexpr double exactLimit = 9007199254740992.0;
    // 12.0 passes and becomes 12, while 12.5 differs from its truncated value and is refused. The
    // range check also makes the cast below well defined.
    if (std::trunc(number) != number || std::fabs(number) > exactLimit) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}

QString AdminUsersScreenState::deletionQuestion(const QString &nombre)
{
    return QStringLiteral("¿Eliminar definitivamente a \"") + nombre + QStringLiteral("\"?");
}

void AdminUsersScreenState::loadUsers()
{
    // Giving this as the context ties the callback to the screen's lifetime; the flow reports its
    // own errors, so nothing is left to do when it finishes.
    QCoro::connect(loadFlow(), this, [] {});
}

void AdminUsersScreenState::openUserForm(int row)
{
    QCoro::connect(userFormFlow(row), this, [] {});
}

void AdminUsersScreenState::deleteUser(int row)
{
    QCoro::connect(deleteFlow(row), this, [] {});
}

QCoro::Task<> AdminUsersScreenState::loadFlow()
{
    setLoading(true);
    // Taken before the first wait, while the screen certainly exists; afterwards members may be
    // touched only if it is still set.
    const QPointer<AdminUsersScreenState> self(this);
    try {
        const QJsonArray users = co_await Api::adminUsersList();
        if (self) {
            setUsers(users);
        }
    } catch (...) {
        // The previous list stays.
        if (self) {
            Notifier::show(this, Api::friendlyMessage(std::current_exception()));
        }
    }
    if (self) {
        setLoading(false);
    }
}

// A negative row asks for a form for a new account. From 0 up the row must lead to a record with a
// usable identifier; a row past the end gives an empty record and so no form.
AdminUserFormState *AdminUsersScreenState::createForm(int row)
{
    const QJsonObject user = record(row);
    const std::optional<qint64> id = wholeId(user.value(key("id")));
    if (row >= 0 && !id) {
        return nullptr;
    }
    auto *form = new AdminUserFormState(row >= 0 ? id : std::nullopt, user, this);
    // The save flow gets a guarded pointer because the form may be deleted while the server is
    // still answering.
    const QPointer<AdminUserFormState> guarded(form);
    connect(form, &AdminUserFormState::saveRequested, this,
            [this, guarded](const QString &nombre, const QString &email, const QString &password) {
                QCoro::connect(saveFlow(guarded, nombre, email, password), this, [] {});
            });
    return form;
}

QCoro::Task<> AdminUsersScreenState::userFormFlow(int row)
{
    AdminUserFormState *form = createForm(row);
    if (form == nullptr) {
        co_return;
    }
    const QPointer<AdminUserFormState> guarded(form);
    // Resumes when the sheet has closed, so the form lives for as long as the sheet shows it.
    co_await BottomSheet::open(sheetContent(), sheetProperties(form));
    // If the screen was destroyed in the meantime, it deleted the form as its child and there is
    // nothing left to release.
    if (guarded) {
        guarded->deleteLater();
    }
}

// The texts are taken by value because the signal's references end with the emission, while the
// coroutine runs on.
QCoro::Task<> AdminUsersScreenState::saveFlow(QPointer<AdminUserFormState> form, QString nombre,
                                              QString email, QString password)
{
    if (!form) {
        co_return;
    }
    // The identifier and the flag are copied before the request, so it does not depend on the form
    // surviving the wait.
    const std::optional<qint64> id = form->userId();
    const bool activo = form->activo();
    const QPointer<AdminUsersScreenState> self(this);
    try {
        if (id) {
            co_await Api::adminUsersUpdate(*id, std::move(nombre), std::move(email), activo);
        } else {
            co_await Api::adminUsersCreate(std::move(nombre), std::move(email), std::move(password));
        }
    } catch (...) {
        // The sheet stays open with what was typed.
        if (self) {
            Notifier::show(this, Api::friendlyMessage(std::current_exception()));
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    // The form may be gone although the save succeeded; the list is reloaded in either case.
    if (form) {
        Q_EMIT form->saved();
    }
    loadUsers();
}

QCoro::Task<> AdminUsersScreenState::deleteFlow(int row)
{
    // The record is read before the dialog opens. If a reload reorders the list while the question
    // is on screen, the account named in it is still the one deleted.
    const QJsonObject user = record(row);
    const std::optional<qint64> id = wholeId(user.value(key("id")));
    if (!id) {
        co_return;
    }
    const QPointer<AdminUsersScreenState> self(this);
    // Two text buttons here, unlike the filled "Eliminar" of the other deletions.
    const bool confirmed =
        co_await Dialogs::confirm(deletionTitle(), deletionQuestion(JsonText::toText(user.value(key("nombre")))),
                                  Dialogs::ConfirmButton::Text);
    if (!self || !confirmed) {
        co_return;
    }
    try {
        co_await Api::adminUsersDelete(*id);
    } catch (...) {
        if (self) {
            Notifier::show(this, Api::friendlyMessage(std::current_exception()));
        }
        co_return;
    }
    if (self) {
        loadUsers();
    }
}

void AdminUsersScreenState::setLoading(bool loading)
{
    if (m_loading != loading) {
        m_loading = loading;
        Q_EMIT loadingChanged();
    }
}

// Replaces the records and the rows together; updating just one would make a row number point at
// the wrong account.
void AdminUsersScreenState::setUsers(const QJsonArray &users)
{
    m_users = users;
    QList<QJsonObject> rows;
    rows.reserve(users.size());
    for (const QJsonValue &user : users) {
        rows.append(row(user));
    }
    m_rows.setRecords(rows);
}

QJsonObject AdminUsersScreenState::record(int row) const
{
    // An invalid row gives an empty object, whose missing "id" callers detect through wholeId().
    if (row < 0 || row >= m_users.size()) {
        return {};
    }
    return m_users.at(row).toObject();
}
