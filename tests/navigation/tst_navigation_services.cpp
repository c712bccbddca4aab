#include "navigation/bottom_sheet.h"
#include "navigation/dialogs.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"

#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotask.h>

namespace {

/// The last request the view side was asked to open, so a test can answer it like the view would.
struct Opened
{
    int request = 0;
    QString name;
    QVariantMap properties;
};

template<typename T>
struct Captured
{
    std::optional<T> value;
};

template<typename T>
QCoro::Task<> into(QCoro::Task<T> task, Captured<T> *out)
{
    out->value = co_await std::move(task);
}

} // namespace

class TestNavigationServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pushYieldsTrueOnlyForPopWithTrue_data()
    {
        QTest::addColumn<QVariant>("leftWith");
        QTest::addColumn<bool>("expected");
        QTest::newRow("pop(true) after a save") << QVariant(true) << true;
        QTest::newRow("back control, Escape: no result") << QVariant() << false;
        QTest::newRow("pop(false)") << QVariant(false) << false;
        QTest::newRow("a non-boolean result") << QVariant(QStringLiteral("true")) << false;
        QTest::newRow("the number 1") << QVariant(1) << false;
    }

    void pushYieldsTrueOnlyForPopWithTrue()
    {
        QFETCH(QVariant, leftWith);
        QFETCH(bool, expected);
        Navigator *navigator = Navigator::instance();
        Opened opened;
        const auto connection =
            connect(navigator, &Navigator::pushRequested, this,
                    [&opened](int request, const QString &page, const QVariantMap &props) {
                        opened = {request, page, props};
                    });
        QVariantMap props;
        props.insert(QStringLiteral("eventoId"), 7);
        Captured<bool> saved;
        const int depthBefore = navigator->depth();
        QCoro::Task<> running = into(Navigator::push(QStringLiteral("EventoFormScreen"), props), &saved);
        disconnect(connection);

        QCOMPARE(opened.name, QStringLiteral("EventoFormScreen"));
        QCOMPARE(opened.properties.value(QStringLiteral("eventoId")).toInt(), 7);
        QCOMPARE(navigator->depth(), depthBefore + 1);
        QVERIFY(!saved.value);

        navigator->pageLeft(opened.request, leftWith);
        QTRY_VERIFY(saved.value.has_value());
        QCOMPARE(*saved.value, expected);
        QCOMPARE(navigator->depth(), depthBefore);

        // A second report for the same page changes nothing.
        navigator->pageLeft(opened.request, true);
        QCOMPARE(navigator->depth(), depthBefore);
    }

    void popAndBackAreRequestsToTheView()
    {
        Navigator *navigator = Navigator::instance();
        QSignalSpy pops(navigator, &Navigator::popRequested);
        QSignalSpy backs(navigator, &Navigator::backRequested);
        navigator->pop(true);
        navigator->requestBack();
        QCOMPARE(pops.count(), 1);
        QCOMPARE(pops.first().first(), QVariant(true));
        QCOMPARE(backs.count(), 1);
    }

    void confirmationIsYesOnlyForEliminar_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Eliminar") << QVariant(true) << true;
        QTest::newRow("Cancelar") << QVariant(false) << false;
        QTest::newRow("Escape or a click outside") << QVariant() << false;
    }

    void confirmationIsYesOnlyForEliminar()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, expected);
        Opened opened;
        const auto connection =
            connect(Dialogs::instance(), &Dialogs::openRequested, this,
                    [&opened](int request, const QString &name, const QVariantMap &props) {
                        opened = {request, name, props};
                    });
        Captured<bool> confirmed;
        QCoro::Task<> running = into(
            Dialogs::confirm(QStringLiteral("Eliminar usuario"), QStringLiteral("¿Seguro?")), &confirmed);
        disconnect(connection);
        QCOMPARE(opened.name, QStringLiteral("ConfirmDialog"));
        QCOMPARE(opened.properties.value(QStringLiteral("title")).toString(),
                 QStringLiteral("Eliminar usuario"));
        QCOMPARE(opened.properties.value(QStringLiteral("message")).toString(), QStringLiteral("¿Seguro?"));

        Dialogs::instance()->dialogClosed(opened.request, answer);
        QTRY_VERIFY(confirmed.value.has_value());
        QCOMPARE(*confirmed.value, expected);
        QVERIFY(Dialogs::instance()->openRequests().isEmpty());
    }

    void sheetYieldsWhatItClosedWith()
    {
        Opened opened;
        const auto connection =
            connect(BottomSheet::instance(), &BottomSheet::openRequested, this,
                    [&opened](int request, const QString &name, const QVariantMap &props) {
                        opened = {request, name, props};
                    });
        Captured<QVariant> result;
        QCoro::Task<> running = into(BottomSheet::open(QStringLiteral("AdminUserSheet")), &result);
        disconnect(connection);
        QCOMPARE(opened.name, QStringLiteral("AdminUserSheet"));
        // Answered synchronously, before the awaiting side suspended: still delivered.
        BottomSheet::instance()->sheetClosed(opened.request, QStringLiteral("hecho"));
        QTRY_VERIFY(result.value.has_value());
        QCOMPARE(result.value->toString(), QStringLiteral("hecho"));
    }

    void notificationBelongsToItsScreen()
    {
        Notifier *notifier = Notifier::instance();
        notifier->dismiss();
        auto screen = std::make_unique<QObject>();

        Notifier::show(screen.get(), QStringLiteral("Foto eliminada"));
        QVERIFY(notifier->showing());
        QCOMPARE(notifier->message(), QStringLiteral("Foto eliminada"));
        QVERIFY(!notifier->color().isValid());
        QCOMPARE(notifier->duration(), std::chrono::milliseconds(4000));

        // The screen goes away: its message goes with it.
        screen.reset();
        QVERIFY(!notifier->showing());

        // A screen that is already gone shows nothing.
        Notifier::show(nullptr, QStringLiteral("Tarde"));
        QVERIFY(!notifier->showing());
    }

    void notificationReplacesAndExpires()
    {
        Notifier *notifier = Notifier::instance();
        QObject first;
        QObject second;
        Notifier::show(&first, QStringLiteral("uno"));
        const int serial = notifier->serial();
        Notifier::show(&second, QStringLiteral("dos"), QColor(Qt::green), std::chrono::milliseconds(60));
        QCOMPARE(notifier->message(), QStringLiteral("dos"));
        QCOMPARE(notifier->color(), QColor(Qt::green));
        QCOMPARE(notifier->serial(), serial + 1);

        QTRY_VERIFY(!notifier->showing());

        Notifier::showForApp(QStringLiteral("de la aplicación"), {}, std::chrono::milliseconds(60));
        QVERIFY(notifier->showing());
        QTRY_VERIFY(!notifier->showing());
    }

    void replacedOwnerDoesNotDismissTheNewMessage()
    {
        Notifier *notifier = Notifier::instance();
        auto first = std::make_unique<QObject>();
        QObject second;
        Notifier::show(first.get(), QStringLiteral("uno"));
        Notifier::show(&second, QStringLiteral("dos"));
        first.reset();
        QVERIFY(notifier->showing());
        QCOMPARE(notifier->message(), QStringLiteral("dos"));
        notifier->dismiss();
    }
};

QTEST_MAIN(TestNavigationServices)
#include "tst_navigation_services.moc"
