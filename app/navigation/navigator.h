#pragma once

#include "navigation/pending_replies.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class QQmlEngine;
class QJSEngine;

/// Full-page navigation above the main layout, for screen states and views alike.
///
/// A state pushes a page (a QML type of the Zefa module, given its required properties) and awaits how
/// it left: `bool saved = co_await Navigator::push(QStringLiteral("EventoFormScreen"), props);` is true
/// only when the page closed itself with `pop(true)` (after a save or a deletion); leaving it any other
/// way (the back control, Escape, the mouse back button, `pop()`) yields false.
///
/// Back requests (Escape, the mouse back button, the app bar's back control) go to the top page first:
/// a page that defines `function handleBack(): bool` and returns true keeps itself (it handled or
/// refused the request); otherwise the page is popped with no result. The view side (NavigatorHost.qml)
/// listens to the request signals and reports each page's departure through `pageLeft`.
class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

public:
    [[nodiscard]] static Navigator *instance();
    static Navigator *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// Pushes `page` with `properties` and completes when it leaves: true only for `pop(true)`.
    static QCoro::Task<bool> push(QString page, QVariantMap properties = {});

    /// Pushes a page without awaiting it (for views).
    Q_INVOKABLE void open(const QString &page, const QVariantMap &properties = {});
    /// Closes the top page with `result` (true after a save or deletion).
    Q_INVOKABLE void pop(const QVariant &result = {});
    /// Escape, the mouse back button or a back control: offered to the top page, which may refuse it.
    Q_INVOKABLE void requestBack();

    /// Pages above the main layout.
    [[nodiscard]] int depth() const { return static_cast<int>(m_replies.pendingIds().size()); }

    // For the view that hosts the pages ----------------------------------------------------------------
    /// The page opened for `request` left the stack, with the result it was popped with.
    Q_INVOKABLE void pageLeft(int request, const QVariant &result);

Q_SIGNALS:
    void pushRequested(int request, const QString &page, const QVariantMap &properties);
    void popRequested(const QVariant &result);
    void backRequested();
    void depthChanged();

private:
    explicit Navigator(QObject *parent = nullptr);
    QCoro::Task<bool> pushPage(QString page, QVariantMap properties);

    PendingReplies m_replies;
};
