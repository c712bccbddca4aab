#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

/// Compiles the views the application opens later (pages, dialogs, sheets, tab screens) ahead of their
/// first opening, in idle time once the first screen has settled, and keeps them for the views that
/// open them (TypeLoader.qml asks `component(name, part)` first).
///
/// The views are compiled one at a time on the engine's loader thread (asynchronous components); the
/// next one starts only after the user has left mouse and keyboard alone for a moment, so that the
/// warm-up never competes with what the user is doing. A view opened before its turn is compiled on the
/// spot, as before.
class PageWarmUp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)

public:
    /// A view to compile: its type name and its file inside the module.
    struct View
    {
        QString name;
        QString file;
        friend bool operator==(const View &, const View &) = default;
    };

    [[nodiscard]] static PageWarmUp *instance();
    static PageWarmUp *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// The views of a module's qmldir worth compiling ahead (types named …Screen, …Dialog or …Sheet),
    /// those in `first` first (in that order), then the others in the qmldir's order.
    [[nodiscard]] static QList<View> viewsOf(const QString &qmldir, const QStringList &first);

    /// Starts compiling the views of the Zefa module for `engine` (the first call only).
    void start(QQmlEngine *engine);
    /// The ready component of `name` for the engine that `part` belongs to, or null.
    Q_INVOKABLE QQmlComponent *component(const QString &name, QObject *part) const;
    /// Every view has been compiled (or has failed to; the view that opens it reports that).
    [[nodiscard]] bool done() const { return m_done; }

Q_SIGNALS:
    void doneChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PageWarmUp(QObject *parent = nullptr);
    void compileNext();
    void compiled();

    QPointer<QQmlEngine> m_engine;
    QList<View> m_views;
    qsizetype m_next = 0;
    bool m_started = false;
    bool m_done = false;
    QPointer<QQmlComponent> m_compiling;
    QHash<QString, QPointer<QQmlComponent>> m_ready;
    QTimer m_step;
    QElapsedTimer m_sinceInput;
};
