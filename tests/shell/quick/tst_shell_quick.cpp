// Qt Quick tests of the application shell's views: breakpoints, administrator-only sections and the
// marquee texts. The QML side reaches the session through `backend` (support/scripted_backend.h), opens
// pages, dialogs and sheets through `services`, and drives animations and timers with `AnimationClock`.

#include "support/quick_test_setup.h"

#include "api/offline_state.h"
#include "navigation/bottom_sheet.h"
#include "navigation/dialogs.h"
#include "navigation/navigator.h"
#include "cuenta/admin_user_form.h"
#include "shell/tab_hooks.h"

#include <QAbstractAnimation>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

/// An animation driver that only moves when told to: QML animations and Timers follow it.
class ManualAnimationDriver : public QAnimationDriver
{
public:
    void step(int ms)
    {
        m_elapsed += ms;
        advance();
    }

    qint64 elapsed() const override { return m_elapsed; }

protected:
    // Qt reads this driver's time relative to the moment it starts.
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
};

} // namespace

/// The clock of QML animations and Timers, for tests that check timings: `install()`, then
/// `advance(ms)` moves time in steps of at most 16 ms (one frame each).
class AnimationClock : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AnimationClock() override { uninstall(); }

    Q_INVOKABLE void install()
    {
        if (!m_driver) {
            m_driver = std::make_unique<ManualAnimationDriver>();
            m_driver->install();
        }
    }

    Q_INVOKABLE void uninstall()
    {
        if (m_driver) {
            m_driver->uninstall();
            m_driver.reset();
        }
    }

    Q_INVOKABLE void advance(int ms)
    {
        while (m_driver && ms > 0) {
            const int step = std::min(ms, 16);
            m_driver->step(step);
            ms -= step;
        }
    }

private:
    std::unique_ptr<ManualAnimationDriver> m_driver;
};

/// Stands in for the Galería and Buscar screens' states and lists what the layout asked of them.
class FakeTabScreen : public QObject, public GaleriaTabHooks, public BuscarTabHooks
{
    Q_OBJECT
    Q_INTERFACES(GaleriaTabHooks BuscarTabHooks)
    Q_PROPERTY(QStringList calls READ calls NOTIFY called)

public:
    using QObject::QObject;
    [[nodiscard]] QStringList calls() const { return m_calls; }

    void ensureLoaded() override { record(QStringLiteral("ensureLoaded")); }
    void scrollToTop() override { record(QStringLiteral("scrollToTop")); }
    void resetToSearchHome() override { record(QStringLiteral("resetToSearchHome")); }
    void focusSearchField() override { record(QStringLiteral("focusSearchField")); }

Q_SIGNALS:
    void called();

private:
    void record(const QString &call)
    {
        m_calls.append(call);
        Q_EMIT called();
    }

    QStringList m_calls;
};

/// Opens pages, dialogs and sheets the way a screen state does, and keeps what they answered.
class ServiceProbe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant answer READ answer NOTIFY answered)
    Q_PROPERTY(int answers READ answers NOTIFY answered)

public:
    [[nodiscard]] QVariant answer() const { return m_answer; }
    [[nodiscard]] int answers() const { return m_answers; }

    Q_INVOKABLE void push(const QString &page) { keep(Navigator::push(page)); }
    /// Pushes `page` and keeps how it left as {saved, record}.
    Q_INVOKABLE void pushForResult(const QString &page)
    {
        keep(Navigator::pushForResult(page).then([](const PageResult &result) {
            return QVariantMap{{QStringLiteral("saved"), result.saved}, {QStringLiteral("record"), result.record}};
        }));
    }
    /// A left-button press or release at `x`, `y` of `item`, `delay` ms after the previous event on the
    /// events' clock, delivered at once: unlike the QML test's mouse events, no real time passes, as when
    /// events arrive late, all together.
    Q_INVOKABLE void mouseNow(QQuickItem *item, bool press, qreal x, qreal y, int delay)
    {
        const QPoint at = item->mapToScene(QPointF(x, y)).toPoint();
        if (press) {
            QTest::mousePress(item->window(), Qt::LeftButton, {}, at, delay);
        } else {
            QTest::mouseRelease(item->window(), Qt::LeftButton, {}, at, delay);
        }
    }
    Q_INVOKABLE void confirm(const QString &title, const QString &message)
    {
        keep(Dialogs::confirm(title, message));
    }
    Q_INVOKABLE void openDialog(const QString &dialog) { keep(Dialogs::open(dialog)); }
    /// Opens the account sheet for a new account.
    Q_INVOKABLE void openUserSheet()
    {
        m_form = std::make_unique<AdminUserFormState>(std::nullopt, QJsonObject());
        QVariantMap properties;
        properties.insert(QStringLiteral("form"), QVariant::fromValue<QObject *>(m_form.get()));
        keep(BottomSheet::open(QStringLiteral("AdminUserSheet"), properties));
    }
    /// What the API client reports when a read is answered from the store of last good answers, saved
    /// at `savedAtMs`, or by the server.
    Q_INVOKABLE void answeredFromStore(double savedAtMs)
    {
        OfflineState::instance()->answeredFromStore(QDateTime::fromMSecsSinceEpoch(qint64(savedAtMs)));
    }
    Q_INVOKABLE void answeredByServer() { OfflineState::instance()->answeredByServer(); }
    /// What the admin users screen does after a successful save.
    Q_INVOKABLE void reportSaved()
    {
        if (m_form) {
            Q_EMIT m_form->saved();
        }
    }

Q_SIGNALS:
    void answered();

private:
    template<typename T>
    void keep(QCoro::Task<T> task)
    {
        QCoro::connect(std::move(task), this, [this](const T &value) {
            m_answer = QVariant::fromValue(value);
            ++m_answers;
            Q_EMIT answered();
        });
    }

    QVariant m_answer;
    int m_answers = 0;
    std::unique_ptr<AdminUserFormState> m_form;
};

namespace {

class ShellSetup : public QuickTestSetup
{
protected:
    void prepareApplication() override { m_services = std::make_unique<ServiceProbe>(); }

    void prepareEngine(QQmlEngine &engine) override
    {
        engine.rootContext()->setContextProperty(QStringLiteral("services"), m_services.get());
        qmlRegisterType<AnimationClock>("ZefaTest", 1, 0, "AnimationClock");
        qmlRegisterType<FakeTabScreen>("ZefaTest", 1, 0, "FakeTabScreen");
    }

    void cleanUp() override { m_services.reset(); }

private:
    // Made with the application object (see QuickTestSetup), like the backend.
    std::unique_ptr<ServiceProbe> m_services;
};

} // namespace

ZEFA_QUICK_TEST_MAIN(tst_shell_quick, ShellSetup)

#include "tst_shell_quick.moc"
