/*
 * Turns page pushes into awaitable requests: a push takes a number, signals the view and waits
 * until pageLeft brings that number back with a result. The shared instance holds the pending
 * requests, and their count is the depth. Close and back requests only emit signals, so a page's
 * departure takes effect here when the view calls pageLeft.
 */
#include "navigator.h"

#include "navigation/qml_value.h"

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
    const PageResult result = co_await pushForResult(std::move(page), std::move(properties));
    co_return result.saved;
}

QCoro::Task<PageResult> Navigator::pushForResult(QString page, QVariantMap properties)
{
    return instance()->pushPage(std::move(page), std::move(properties));
}

QCoro::Task<PageResult> Navigator::pushPage(QString page, QVariantMap properties)
{
    const int request = m_replies.open();
    // Depth counts pending requests, so it has grown as soon as the number was taken.
    Q_EMIT depthChanged();
    Q_EMIT pushRequested(request, page, properties);
    const QVariant result = co_await m_replies.wait(request);
    co_return PageResult::from(result);
}

void Navigator::open(const QString &page, const QVariantMap &properties)
{
    QCoro::connect(push(page, properties), this, [](bool) {});
}

void Navigator::close(QObject *pagePart, const QVariant &result)
{
    // A null part is dropped here, whereas requestBack passes it on.
    if (pagePart != nullptr) {
        Q_EMIT closeRequested(pagePart, result);
    }
}

void Navigator::requestBack(QObject *pagePart)
{
    Q_EMIT backRequested(pagePart);
}

bool Navigator::isPartOf(const QObject *object, const QObject *page) const
{
    if (page == nullptr) {
        return false;
    }
    for (const QObject *walk = object; walk != nullptr; walk = walk->parent()) {
        if (walk == page) {
            return true;
        }
    }
    return false;
}

void Navigator::pageLeft(int request, const QVariant &result)
{
    // Read before finish ends the request. A second report for the same number finds it no longer
    // pending and emits no depthChanged.
    const bool wasOpen = m_replies.isPending(request);
    m_replies.finish(request, QmlValue::plain(result));
    if (wasOpen) {
        Q_EMIT depthChanged();
    }
}
