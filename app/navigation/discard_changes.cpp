/*
 * Asks before a changed form closes, holding the back request while the answer is awaited and
 * closing the page through Navigator only on a yes.
 */
#include "discard_changes.h"

#include "navigation/dialogs.h"
#include "navigation/navigator.h"

#include <QPointer>
#include <QVariantMap>

namespace DiscardChanges {

namespace {

QCoro::Task<> closeAfterAsking(QPointer<QObject> pagePart)
{
    const bool discard = co_await ask();
    // The page part may be destroyed while the question is open; the QPointer is then null and
    // nothing is closed.
    if (discard && pagePart) {
        Navigator::instance()->close(pagePart);
    }
}

} // namespace

QCoro::Task<bool> ask()
{
    const QVariantMap properties{
        {QStringLiteral("title"), question},
        {QStringLiteral("message"), QString()},
        {QStringLiteral("confirmText"), discardText},
        {QStringLiteral("cancelText"), keepText},
        {QStringLiteral("dangerConfirm"), true},
    };
    const QVariant answer = co_await Dialogs::open(QString::fromLatin1("ConfirmDialog"), properties);
    co_return answer.typeId() == QMetaType::Bool && answer.toBool();
}

bool handleBack(QObject *pagePart, bool changed)
{
    if (!changed) {
        return false;
    }
    // Not awaited: the caller gets its true before the user has answered.
    closeAfterAsking(QPointer<QObject>(pagePart));
    return true;
}

} // namespace DiscardChanges
