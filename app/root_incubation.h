#pragma once

#include <QObject>
#include <QQmlIncubationController>
#include <QQmlIncubator>
#include <QTimer>

#include <functional>
#include <memory>

class QQmlComponent;
class QQmlEngine;

/// Builds the root view from a compiled component in slices of a few milliseconds, letting the event
/// loop run between them. Qt's network thread calls into the user-interface thread and waits when a TLS
/// handshake ends; built in one go, the window held those calls (and so the first answers) until after
/// its first frame. Built in slices, the handshake completes and the home screen's first answer is read
/// while the window is being built, so the first frame can already show it.
///
/// While it builds it is the engine's incubation controller; once done it hands that role to `handOver`
/// (the window's own, which paces asynchronous loading by its frames) and reports the root object.
class RootIncubation : public QObject, public QQmlIncubationController
{
    Q_OBJECT

public:
    /// Called once with the root object (owned by the caller from then on), or with null and the
    /// component's errors printed.
    using Done = std::function<void(QObject *root)>;

    explicit RootIncubation(QQmlEngine &engine, QObject *parent = nullptr);
    ~RootIncubation() override;

    /// Starts building `component` (compiling or ready); `done` is called when the object is complete.
    void start(QQmlComponent &component, Done done);

protected:
    void incubatingObjectCountChanged(int count) override;

private:
    class Incubator;

    void create(QQmlComponent &component);
    void finish(QObject *root);

    QQmlEngine &m_engine;
    QTimer m_slices;
    std::unique_ptr<Incubator> m_incubator;
    Done m_done;
};
