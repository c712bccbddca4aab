#pragma once

#include "navigation/page_result.h"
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
/// only when the page closed itself as saved; leaving it any other way (the back control, Escape, the
/// mouse back button, a close without a result) yields false.
///
/// A page closes itself by its identity, never by "whatever is on top": `Navigator.close(root, result)`
/// from its QML, `Navigator::instance()->close(this, result)` from its C++ state (any object inside the
/// page names it: the page is found by walking up the object's parents). Closing a page that is no
/// longer on top removes exactly that page and leaves the pages above it alone; closing a page that has
/// already gone does nothing.
///
/// Edited records travel back as the page's result (see PageResult): a form that saved a record closes
/// with `PageResult::savedVariant(record)` (QML: `{saved: true, record: record}`), and the page that
/// pushed it awaits `pushForResult`, overwrites its own copy of the record in place with the one
/// received (the orchid detail page keeps the record it was given and replaces it after an edit) and,
/// when it closes, hands the edited record on the same way, so every page below shows the change.
///
/// Back requests go to a page's `function handleBack(): bool` first, which may keep the page by
/// returning true; otherwise the page is closed with no result. Escape and the mouse back button ask
/// the top page (`requestBack()`); a page's own back control asks its page
/// (`Navigator.requestBack(root)`). The view side (NavigatorHost.qml) listens to the request signals
/// and reports each page's departure through `pageLeft`.
class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

public:
    [[nodiscard]] static Navigator *instance();
    static Navigator *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// Pushes `page` with `properties` and completes when it leaves: true only when it closed as saved.
    static QCoro::Task<bool> push(QString page, QVariantMap properties = {});
    /// The same, with the record the page handed back.
    static QCoro::Task<PageResult> pushForResult(QString page, QVariantMap properties = {});

    /// Pushes a page without awaiting it (for views).
    Q_INVOKABLE void open(const QString &page, const QVariantMap &properties = {});
    /// Closes the page that `pagePart` is or belongs to, with `result` (see PageResult). Nothing
    /// happens when it belongs to no page shown.
    Q_INVOKABLE void close(QObject *pagePart, const QVariant &result = QVariant());
    /// A back request: offered to the page that `pagePart` belongs to, or to the top page when it is
    /// null (Escape, the mouse back button). The page may refuse it.
    Q_INVOKABLE void requestBack(QObject *pagePart = nullptr);

    /// Whether `object` is `page` or lies inside it (for the view that finds a page by its parts).
    Q_INVOKABLE bool isPartOf(const QObject *object, const QObject *page) const;

    /// Pages above the main layout.
    [[nodiscard]] int depth() const { return static_cast<int>(m_replies.pendingIds().size()); }

    // For the view that hosts the pages ----------------------------------------------------------------
    /// The page opened for `request` left the stack, with the result it was closed with.
    Q_INVOKABLE void pageLeft(int request, const QVariant &result);

Q_SIGNALS:
    void pushRequested(int request, const QString &page, const QVariantMap &properties);
    /// Close the page that `pagePart` is or belongs to.
    void closeRequested(QObject *pagePart, const QVariant &result);
    /// A back request for the page that `pagePart` belongs to, or for the top page when null.
    void backRequested(QObject *pagePart);
    void depthChanged();

private:
    explicit Navigator(QObject *parent = nullptr);
    QCoro::Task<PageResult> pushPage(QString page, QVariantMap properties);

    PendingReplies m_replies;
};
