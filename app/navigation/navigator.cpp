#include "navigator.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>

Navigator::Navigator(QObject *parent) : QObject(parent) {}

Navigator *Navigator::instance()
{
    static QPointer<Navigator> s_instance;
    if (!s_instance) {
        s_instance = new Navigator(QCoreApplication::instance());
    }
    return s_instance;
}

Navigator *Navigator::create(QQmlEngine * /*qmlEngine*/, QJSEngine * /*jsEngine*/)
{
    Navigator *navigator = instance();
    QJSEngine::setObjectOwnership(navigator, QJSEngine::CppOwnership);
    return navigator;
}

QCoro::Task<bool> Navigator::push(QString page, QVariantMap properties)
{
    return instance()->pushPage(std::move(page), std::move(properties));
}

QCoro::Task<bool> Navigator::pushPage(QString page, QVariantMap properties)
{
    const int request = m_replies.open();
    Q_EMIT depthChanged();
    Q_EMIT pushRequested(request, page, properties);
    const QVariant result = co_await m_replies.wait(request);
    co_return result.typeId() == QMetaType::Bool &&result.toBool();
}

void Navigator::open(const QString &page, const QVariantMap &properties)
{
    QCoro::connect(push(page, properties), this, [](bool) {});
}

void Navigator::pop(const QVariant &result)
{
    Q_EMIT popRequested(result);
}

void Navigator::requestBack()
{
    Q_EMIT backRequested();
}

void Navigator::pageLeft(int request, const QVariant &result)
{
    const bool wasOpen = m_replies.isPending(request);
    m_replies.finish(request, result);
    if (wasOpen) {
        Q_EMIT depthChanged();
    }
}
