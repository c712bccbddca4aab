/*
 * Sends dialog requests to the view as a signal and resumes the awaiting caller when dialogClosed
 * returns with its request number. The static calls go through the one shared instance, and
 * confirm and inform are open with fixed dialog types and prepared properties. confirm boils the
 * answer down to a bool, while inform drops it.
 */
#include "dialogs.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

namespace {

QVariantMap titled(const QString &title, const QString &message)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("title"), title);
    properties.insert(QStringLiteral("message"), message);
    return properties;
}

} // namespace

Dialogs::Dialogs(QObject *parent) : QObject(parent) {}

Dialogs *Dialogs::instance()
{
    static QPointer<Dialogs> s_instance;
    if (!s_instance) {
        s_instance = new Dialogs(QCoreApplication::instance());
    }
    return s_instance;
}

Dialogs *Dialogs::create(QQmlEngine * /*qmlEngine*/, QJSEngine * /*jsEngine*/)
{
    Dialogs *dialogs = instance();
    QJSEngine::setObjectOwnership(dialogs, QJSEngine::CppOwnership);
    return dialogs;
}

QCoro::Task<QVariant> Dialogs::open(QString dialog, QVariantMap properties)
{
    return instance()->openDialog(std::move(dialog), std::move(properties));
}

QCoro::Task<QVariant> Dialogs::openDialog(QString dialog, QVariantMap properties)
{
    // The number is taken before the signal, because the view needs it to answer.
    const int request = m_replies.open();
    Q_EMIT openRequested(request, dialog, properties);
    co_return co_await m_replies.wait(request);
}

QCoro::Task<bool> Dialogs::confirm(QString title, QString message, ConfirmButton confirmButton)
{
    QVariantMap properties = titled(title, message);
    // Filled and Danger both set filledConfirm to true; Text sets it to false.
    properties.insert(QStringLiteral("filledConfirm"), confirmButton != ConfirmButton::Text);
    if (confirmButton == ConfirmButton::Danger) {
        properties.insert(QStringLiteral("dangerConfirm"), true);
    }
    const QVariant answer = co_await open(QString::fromLatin1("ConfirmDialog"), properties);
    // An invalid QVariant, or a string such as "true", counts as no.
    co_return answer.typeId() == QMetaType::Bool &&answer.toBool();
}

QCoro::Task<> Dialogs::inform(QString title, QString message)
{
    co_await open(QString::fromLatin1("MessageDialog"), titled(title, message));
}

void Dialogs::dialogClosed(int request, const QVariant &result)
{
    m_replies.finish(request, result);
}
