/*
 * Reads the module's qmldir, queues its screens, dialogs and sheets, and compiles them one after
 * another into a table that component() looks up by name. start() fills the queue and arms a
 * single-shot timer; compileNext() takes one view, and compiled() files the result and arms the
 * timer again, so no two compilations overlap. An application-wide event filter notes the latest
 * input, which makes compileNext() put off its turn. Once the queue is used up, the filter is
 * removed and doneChanged is emitted.
 */
#include "page_warm_up.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QRegularExpression>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcWarmUp, "zefa.navigation.warmup", QtInfoMsg)

const QString moduleRoot = QStringLiteral("qrc:/qt/qml/Zefa/");

// The views most often opened first: the other tabs, then the pages reached from the home screen.
const QStringList openedFirst{
    QStringLiteral("GaleriaScreen"),        QStringLiteral("NoticiasScreen"),
    QStringLiteral("BuscarScreen"),         QStringLiteral("SettingsScreen"),
    QStringLiteral("LoginScreen"),          QStringLiteral("EventoDetailScreen"),
    QStringLiteral("OrquideaDetailScreen"), QStringLiteral("OrquideaFotoViewerScreen"),
};

// Between two views the user-interface thread gets a few frames to itself.
constexpr int stepGapMs = 30;
// After a press, a key or a wheel turn, the warm-up waits this long before its next view.
constexpr int inputQuietMs = 400;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        return true;
    default:
        return false;
    }
}

} // namespace

PageWarmUp::PageWarmUp(QObject *parent) : QObject(parent)
{
    m_step.setSingleShot(true);
    connect(&m_step, &QTimer::timeout, this, &PageWarmUp::compileNext);
}

PageWarmUp *PageWarmUp::instance()
{
    // A QPointer, because the application object owns the instance: after that parent deletes it,
    // the pointer reads null instead of dangling.
    static QPointer<PageWarmUp> s_instance;
    if (!s_instance) {
        s_instance = new PageWarmUp(QCoreApplication::instance());
    }
    return s_instance;
}

PageWarmUp *PageWarmUp::create(QQmlEngine * /*qmlEngine*/, QJSEngine * /*jsEngine*/)
{
    PageWarmUp *warmUp = instance();
    // An engine takes ownership of what a singleton factory returns unless told otherwise, and
    // would delete an object that already has a C++ parent.
    QJSEngine::setObjectOwnership(warmUp, QJSEngine::CppOwnership);
    return warmUp;
}

QList<PageWarmUp::View> PageWarmUp::viewsOf(const QString &qmldir, const QStringList &first)
{
    // A line such as "LoginScreen 1.0 LoginScreen.qml" yields the name and the file. Lines
    // starting with "module" or "singleton" do not match, since the name has to begin with a
    // capital letter.
    static const QRegularExpression entry(
        QStringLiteral("^([A-Z][A-Za-z0-9_]*(?:Screen|Dialog|Sheet)) [0-9.]+ ([A-Za-z0-9_/]+\\.qml)$"));
    QList<View> found;
    for (const QString &line : qmldir.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = entry.match(line.trimmed());
        if (match.hasMatch()) {
            found.append({match.captured(1), match.captured(2)});
        }
    }
    QList<View> ordered;
    for (const QString &name : first) {
        const auto it = std::find_if(found.cbegin(), found.cend(), [&name](const View &v) { return v.name == name; });
        if (it != found.cend()) {
            ordered.append(*it);
        }
    }
    for (const View &view : std::as_const(found)) {
        // Equality covers name and file, so views already placed by `first` and repeated entries
        // are dropped, while the same name with another file stays.
        if (!ordered.contains(view)) {
            ordered.append(view);
        }
    }
    return ordered;
}

void PageWarmUp::start(QQmlEngine *engine)
{
    if (m_started || engine == nullptr) {
        return;
    }
    QFile qmldir(QStringLiteral(":/qt/qml/Zefa/qmldir"));
    if (!qmldir.open(QIODevice::ReadOnly)) {
        qCWarning(lcWarmUp) << "no module description at" << qmldir.fileName();
        return;
    }
    m_engine = engine;
    m_views = viewsOf(QString::fromUtf8(qmldir.readAll()), openedFirst);
    // Set only after the qmldir was read, so a call that failed to open it leaves a later call
    // free to try again.
    m_started = true;
    QCoreApplication::instance()->installEventFilter(this);
    m_step.start(stepGapMs);
}

QQmlComponent *PageWarmUp::component(const QString &name, QObject *part) const
{
    const QPointer<QQmlComponent> ready = m_ready.value(name);
    // The engine has to match because a component creates objects only in the engine it was
    // compiled for. A view still queued or one that failed has no entry, so the caller gets null.
    if (ready.isNull() || m_engine.isNull() || part == nullptr || qmlEngine(part) != m_engine || !ready->isReady()) {
        return nullptr;
    }
    return ready.data();
}

bool PageWarmUp::eventFilter(QObject *watched, QEvent *event)
{
    if (isInput(event->type())) {
        // Only restarts the clock; the event itself goes on to its receiver.
        m_sinceInput.start();
    }
    return QObject::eventFilter(watched, event);
}

void PageWarmUp::compileNext()
{
    if (m_engine.isNull()) {
        return;
    }
    if (m_sinceInput.isValid() && m_sinceInput.elapsed() < inputQuietMs) {
        // With 150 ms gone since the last input, the next try comes after 400 - 150 + 30 = 280 ms.
        // The queue position has not moved, so no view is skipped.
        m_step.start(int(inputQuietMs - m_sinceInput.elapsed()) + stepGapMs);
        return;
    }
    if (m_next >= m_views.size()) {
        m_done = true;
        QCoreApplication::instance()->removeEventFilter(this);
        Q_EMIT doneChanged();
        return;
    }
    const View view = m_views.at(m_next++);
    // Owned by the engine: a component lives no longer than the engine it was compiled for.
    m_compiling = new QQmlComponent(m_engine, QUrl(moduleRoot + view.file), QQmlComponent::Asynchronous, m_engine);
    m_compiling->setObjectName(view.name);
    // A component can be finished as soon as it is constructed, and then no statusChanged would
    // follow. Calling compiled() directly keeps the chain going.
    if (m_compiling->isLoading()) {
        connect(m_compiling, &QQmlComponent::statusChanged, this, &PageWarmUp::compiled);
    } else {
        compiled();
    }
}

void PageWarmUp::compiled()
{
    QQmlComponent *component = m_compiling;
    if (component == nullptr || component->isLoading()) {
        return;
    }
    m_compiling = nullptr;
    disconnect(component, &QQmlComponent::statusChanged, this, &PageWarmUp::compiled);
    qCDebug(lcWarmUp) << component->objectName() << "compiled";
    if (component->isReady()) {
        m_ready.insert(component->objectName(), component);
    } else {
        // The view that opens it compiles it again and reports the errors where they matter.
        qCWarning(lcWarmUp) << component->objectName() << component->errorString();
        component->deleteLater();
    }
    // Reached after a failure too, so one view with errors does not hold up those behind it.
    m_step.start(stepGapMs);
}
