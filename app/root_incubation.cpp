/*
 * Creates a root object asynchronously, with a timer that gives the engine a short slice of
 * building time per turn of the event loop. start takes the controller role and waits for a
 * component that is still loading; create then launches the incubator. The engine's object count
 * starts and stops the timer, and the incubator's final status leads to finish. The engine is held
 * by reference and must outlive this object, whose destructor still uses it.
 */
#include "root_incubation.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <cstdio>

namespace {

// Long enough that the slices' own cost stays small, short enough that a waiting handshake or answer is
// served within a few milliseconds.
constexpr int sliceMs = 4;

} // namespace

// Passes the protected virtual status notification on to a callback.
class RootIncubation::Incubator : public QQmlIncubator
{
public:
    explicit Incubator(std::function<void(Status)> changed)
        : QQmlIncubator(QQmlIncubator::Asynchronous)
        , m_changed(std::move(changed))
    {
    }

protected:
    void statusChanged(Status status) override { m_changed(status); }

private:
    std::function<void(Status)> m_changed;
};

RootIncubation::RootIncubation(QQmlEngine &engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
    // A zero interval fires again as soon as pending events have been handled.
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, [this] { incubateFor(sliceMs); });
}

RootIncubation::~RootIncubation()
{
    // After finish the window's controller may hold the role, and that one must stay.
    if (m_engine.incubationController() == this) {
        m_engine.setIncubationController(nullptr);
    }
}

void RootIncubation::start(QQmlComponent &component, Done done)
{
    m_done = std::move(done);
    m_engine.setIncubationController(this);
    if (component.isLoading()) {
        connect(&component, &QQmlComponent::statusChanged, this, [this, &component](QQmlComponent::Status status) {
            if (status != QQmlComponent::Loading) {
                // Disconnected first, so a later status change cannot start a second build.
                disconnect(&component, nullptr, this, nullptr);
                create(component);
            }
        });
        return;
    }
    create(component);
}

void RootIncubation::incubatingObjectCountChanged(int count)
{
    if (count > 0) {
        m_slices.start();
    } else {
        m_slices.stop();
    }
}

void RootIncubation::create(QQmlComponent &component)
{
    if (!component.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        finish(nullptr);
        return;
    }
    m_incubator = std::make_unique<Incubator>([this](QQmlIncubator::Status status) {
        if (status == QQmlIncubator::Ready) {
            finish(m_incubator->object());
        } else if (status == QQmlIncubator::Error) {
            for (const QQmlError &error : m_incubator->errors()) {
                std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
            }
            finish(nullptr);
        }
    });
    // m_incubator is already set here, because the callback reads it and may run during this call.
    component.create(*m_incubator);
}

// The deferred step is tied to this object: if it is destroyed first, the callback does not run.
void RootIncubation::finish(QObject *root)
{
    m_slices.stop();
    // After the incubator's own bookkeeping (this runs inside it).
    QTimer::singleShot(0, this, [this, root] {
        // Later asynchronous loading (Loaders, incubated pages) is paced by the window's frames.
        auto *window = qobject_cast<QQuickWindow *>(root);
        // A failed build or a root that is not a window leaves the engine without a controller.
        m_engine.setIncubationController(window != nullptr ? window->incubationController() : nullptr);
        if (m_done) {
            m_done(root);
        }
    });
}
