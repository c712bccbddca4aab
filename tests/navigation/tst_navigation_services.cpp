#include "navigation/bottom_sheet.h"
#include "navigation/dialogs.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "navigation/page_result.h"
#include "support/test_support.h"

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

/// What a page that shows a record does to edit it through a pushed form: it keeps its own copy and
/// overwrites it in place with what the form saved; leaving the form without saving keeps it as it was.
QCoro::Task<> editThroughForm(QVariantMap *record)
{
    QVariantMap properties;
    properties.insert(QString::fromLatin1("orquidea"), *record);
    const PageResult result =
        co_await Navigator::pushForResult(QString::fromLatin1("OrquideaFormStepperScreen"), properties);
    if (result.saved && !result.record.isEmpty()) {
        *record = result.record;
    }
}

} // namespace

class TestNavigationServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pushYieldsWhatThePageClosedWith_data()
    {
        QTest::addColumn<QVariant>("leftWith");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QVariantMap>("record");
        const QVariantMap edited{{QStringLiteral("id"), 7}, {QStringLiteral("especie"), QStringLiteral("Masdevallia")}};
        QTest::newRow("closed with true after a save") << QVariant(true) << true << QVariantMap();
        QTest::newRow("saved with the record as saved") << PageResult::savedVariant(edited) << true << edited;
        QTest::newRow("back control, Escape: no result") << QVariant() << false << QVariantMap();
        QTest::newRow("false") << QVariant(false) << false << QVariantMap();
        QTest::newRow("a non-boolean result") << QVariant(QStringLiteral("true")) << false << QVariantMap();
        QTest::newRow("the number 1") << QVariant(1) << false << QVariantMap();
        QTest::newRow("a record without saved: true")
            << QVariant(QVariantMap{{QStringLiteral("saved"), QStringLiteral("yes")},
                                    {QStringLiteral("record"), edited}})
            << false << QVariantMap();
    }

    void pushYieldsWhatThePageClosedWith()
    {
        QFETCH(QVariant, leftWith);
        QFETCH(bool, saved);
        QFETCH(QVariantMap, record);
        Navigator *navigator = Navigator::instance();
        Opened opened;
        const auto connection =
            connect(navigator, &Navigator::pushRequested, this,
                    [&opened](int request, const QString &page, const QVariantMap &props) {
                        opened = {request, page, props};
                    });
        QVariantMap props;
        props.insert(QStringLiteral("eventoId"), 7);
        Captured<PageResult> result;
        Captured<bool> savedOnly;
        const int depthBefore = navigator->depth();
        QCoro::Task<> running =
            into(Navigator::pushForResult(QStringLiteral("OrquideaFormStepperScreen"), props), &result);
        const Opened first = opened;
        QCoro::Task<> runningToo = into(Navigator::push(QStringLiteral("EventoFormScreen")), &savedOnly);
        disconnect(connection);

        QCOMPARE(first.name, QStringLiteral("OrquideaFormStepperScreen"));
        QCOMPARE(first.properties.value(QStringLiteral("eventoId")).toInt(), 7);
        QCOMPARE(navigator->depth(), depthBefore + 2);
        QVERIFY(!result.value);

        navigator->pageLeft(first.request, leftWith);
        navigator->pageLeft(opened.request, leftWith);
        QTRY_VERIFY(result.value.has_value() && savedOnly.value.has_value());
        QCOMPARE(result.value->saved, saved);
        QCOMPARE(result.value->record, record);
        QCOMPARE(*savedOnly.value, saved);
        QCOMPARE(navigator->depth(), depthBefore);

        // A second report for the same page changes nothing.
        navigator->pageLeft(first.request, true);
        QCOMPARE(navigator->depth(), depthBefore);
    }

    void editedRecordOverwritesTheOpenersCopy()
    {
        Navigator *navigator = Navigator::instance();
        QList<int> requests;
        const auto connection = connect(navigator, &Navigator::pushRequested, this,
                                        [&requests](int request, const QString &, const QVariantMap &props) {
                                            requests.append(request);
                                            QCOMPARE(props.value(QStringLiteral("orquidea")).toMap().value(
                                                         QStringLiteral("especie")),
                                                     QVariant(QStringLiteral("Old")));
                                        });
        QVariantMap record{{QStringLiteral("id"), 3}, {QStringLiteral("especie"), QStringLiteral("Old")}};
        QCoro::Task<> leftAlone = editThroughForm(&record);
        navigator->pageLeft(requests.last(), QVariant());
        runVoid(std::move(leftAlone));
        QCOMPARE(record.value(QStringLiteral("especie")), QVariant(QStringLiteral("Old")));

        QCoro::Task<> saved = editThroughForm(&record);
        QVariantMap edited = record;
        edited.insert(QStringLiteral("especie"), QStringLiteral("Nueva"));
        navigator->pageLeft(requests.last(), PageResult::savedVariant(edited));
        runVoid(std::move(saved));
        disconnect(connection);
        QCOMPARE(record.value(QStringLiteral("especie")), QVariant(QStringLiteral("Nueva")));
        QCOMPARE(record.value(QStringLiteral("id")), QVariant(3));
    }

    void closeAndBackNameTheirPage()
    {
        Navigator *navigator = Navigator::instance();
        QSignalSpy closes(navigator, &Navigator::closeRequested);
        QSignalSpy backs(navigator, &Navigator::backRequested);
        QObject page;
        QObject state(&page);
        navigator->close(&state, true);
        navigator->close(nullptr, true);
        navigator->requestBack();
        navigator->requestBack(&state);
        QCOMPARE(closes.count(), 1);
        QCOMPARE(closes.first().at(0).value<QObject *>(), &state);
        QCOMPARE(closes.first().at(1), QVariant(true));
        QCOMPARE(backs.count(), 2);
        QCOMPARE(backs.at(0).at(0).value<QObject *>(), nullptr);
        QCOMPARE(backs.at(1).at(0).value<QObject *>(), &state);

        // The view finds the page by walking up from the part that asks.
        QObject other;
        QVERIFY(navigator->isPartOf(&state, &page));
        QVERIFY(navigator->isPartOf(&page, &page));
        QVERIFY(!navigator->isPartOf(&page, &state));
        QVERIFY(!navigator->isPartOf(&state, &other));
        QVERIFY(!navigator->isPartOf(&state, nullptr));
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
