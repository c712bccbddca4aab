#pragma once

#include "navigation/pending_replies.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class QQmlEngine;
class QJSEngine;

/// Modal dialogs that a screen state awaits.
///
/// A dialog is a QML `Dialog` of the Zefa module that sets its `answer` property before it closes;
/// every other way of closing it (Escape, a click outside, a button that sets nothing) answers an
/// invalid QVariant. The view side (DialogHost.qml) listens to `openRequested` and reports each
/// dialog's answer through `dialogClosed`.
class Dialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// The actions of the shared confirmation dialog.
    static inline const QString cancelText = QStringLiteral("Cancelar");
    static inline const QString confirmText = QStringLiteral("Eliminar");
    /// How the confirmation shows "Eliminar": a filled gold button, a text button like "Cancelar", or a
    /// filled red button.
    enum class ConfirmButton { Filled, Text, Danger };

    [[nodiscard]] static Dialogs *instance();
    static Dialogs *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// Opens `dialog` with `properties` and completes with its `answer` when it closes.
    static QCoro::Task<QVariant> open(QString dialog, QVariantMap properties = {});
    /// The confirmation asked before every deletion: "Cancelar" (no) and "Eliminar" (yes). Any other way
    /// of closing it is no.
    static QCoro::Task<bool> confirm(QString title, QString message,
                                     ConfirmButton confirmButton = ConfirmButton::Filled);
    /// A title, a text and one "Cerrar" button.
    static QCoro::Task<> inform(QString title, QString message);

    // For the view that hosts the dialogs --------------------------------------------------------------
    Q_INVOKABLE void dialogClosed(int request, const QVariant &result);
    [[nodiscard]] QList<int> openRequests() const { return m_replies.pendingIds(); }

Q_SIGNALS:
    void openRequested(int request, const QString &dialog, const QVariantMap &properties);

private:
    explicit Dialogs(QObject *parent = nullptr);
    QCoro::Task<QVariant> openDialog(QString dialog, QVariantMap properties);

    PendingReplies m_replies;
};
