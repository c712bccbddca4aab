#pragma once

#include "navigation/pending_replies.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class QQmlEngine;
class QJSEngine;

/// The modal sheet that rises from the bottom of the window, awaited by the screen state that opens it.
///
/// Its content is an Item of the Zefa module, created with `properties`; a click outside the sheet or
/// Escape closes it, and so does the content's own `closeRequested(result)` signal when it declares
/// one (for instance after a successful save). The view side (SheetHost.qml) reports the closing
/// through `sheetClosed`; the awaited value is the result the content closed it with, or an invalid
/// QVariant.
class BottomSheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    [[nodiscard]] static BottomSheet *instance();
    static BottomSheet *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    static QCoro::Task<QVariant> open(QString content, QVariantMap properties = {});

    // For the view that hosts the sheet ----------------------------------------------------------------
    Q_INVOKABLE void sheetClosed(int request, const QVariant &result);
    [[nodiscard]] QList<int> openRequests() const { return m_replies.pendingIds(); }

Q_SIGNALS:
    void openRequested(int request, const QString &content, const QVariantMap &properties);

private:
    explicit BottomSheet(QObject *parent = nullptr);
    QCoro::Task<QVariant> openSheet(QString content, QVariantMap properties);

    PendingReplies m_replies;
};
