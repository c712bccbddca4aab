/*
 * Runs the photo viewer state and the entry dialog state against a local scripted server and a
 * recorder of page pushes. Both helpers live as long as the test object: they are set up once, and
 * init() clears them before each test. A test queues an answer, makes the state fetch it, then
 * checks the state's properties and the recorded requests and pushes.
 */
#include "support/scripted_pages.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "fotos/orquidea_foto_viewer_screen.h"
#include "orquideas/orquidea_dialog_state.h"

#include <QSignalSpy>
#include <QTest>

/// The states behind the photo viewer and the two entry dialogs.
class TestOrquideaViewsState : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    ScriptedPages m_pages;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_pages.install();
    }

    void init()
    {
        configureApiFor(m_server, std::chrono::milliseconds(2000));
        m_server.clearRequests();
        m_pages.clear();
    }

    void viewerShowsOnlyWebImagesAndRetriesWithANewIdentity()
    {
        OrquideaFotoViewerScreenState viewer;
        viewer.setImageUrl(QStringLiteral("https://example.org/uploads/orquideas/a b.jpg"));
        QVERIFY(viewer.imageSource().isValid());
        // The key is the address, '#' and a retry count. A retry turns #0 into #1, so the key
        // changes while the address stays the same.
        QCOMPARE(viewer.imageKey(), QStringLiteral("https://example.org/uploads/orquideas/a b.jpg#0"));
        viewer.retryImage();
        QCOMPARE(viewer.imageKey(), QStringLiteral("https://example.org/uploads/orquideas/a b.jpg#1"));
        viewer.setImageUrl(QStringLiteral("file:///etc/hostname"));
        QVERIFY(viewer.imageSource().isEmpty());

        QVERIFY(viewer.chromeVisible());
        viewer.toggleChrome();
        QVERIFY(!viewer.chromeVisible());
        viewer.toggleChrome();
        QVERIFY(viewer.chromeVisible());
    }

    void verOrquideaOnlyWithAnEntryAndOnlyOnceAtATime()
    {
        OrquideaFotoViewerScreenState viewer;
        viewer.setOrquideaId(QVariant());
        QVERIFY(!viewer.showVerOrquidea());
        // Only a whole number names an entry: 7.5 is not entry 7, and 1e300 is nothing.
        for (const QVariant &unusable : {QVariant(7.5), QVariant(1e300), QVariant(QStringLiteral("7a"))}) {
            viewer.setOrquideaId(unusable);
            QVERIFY(!viewer.showVerOrquidea());
        }
        // The last unusable id, "7a", is still set, so the flow must end without an error and
        // without a request.
        QCOMPARE(runVoid(viewer.verOrquideaFlow()), QString());
        QCOMPARE(m_server.requests().size(), 0);

        viewer.setOrquideaId(12);
        QVERIFY(viewer.showVerOrquidea());
        m_server.enqueue(
            ScriptedResponse{200, {{"Content-Type", "application/json"}}, R"({"id": 12})", 100, false});
        // The task starts running when it is created, so opening() is true before anything waits
        // for it. The second call ends without fetching: both together make one request and one
        // push.
        auto first = viewer.verOrquideaFlow();
        QVERIFY(viewer.opening());
        QCOMPARE(runVoid(viewer.verOrquideaFlow()), QString()); // a second press while fetching
        QCOMPARE(runVoid(std::move(first)), QString());
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_pages.pushes.size(), 1);
        QCOMPARE(m_pages.pushes[0].first, QStringLiteral("OrquideaDetailScreen"));
        QVERIFY(!viewer.opening());

        // A failed fetch stays inside the flow: no error comes out, opening() drops again, and the
        // push count stays at the 1 left by entry 12.
        viewer.setOrquideaId(13);
        m_server.enqueue(ScriptedResponse::json(500, "{}"));
        QCOMPARE(runVoid(viewer.verOrquideaFlow()), QString());
        QVERIFY(!viewer.opening());
        QCOMPARE(m_pages.pushes.size(), 1);
    }

    void dialogStateLoadsTheRecordAndDerivesItsParts()
    {
        OrquideaDialogState state;
        // The answer is queued before the id is set, because the load is already waiting right
        // after that.
        m_server.enqueue(ScriptedResponse::json(
            200, R"({"id": 4, "genero": "Cattleya", "clon": "'Alba'", "altura_mm": "12.50",
                     "premios": [{"premio": "Calidad", "puntaje": null}]})"));
        state.setOrquideaId(4);
        QVERIFY(state.load()->waiting());
        QTRY_VERIFY(state.load()->hasValue());
        QCOMPARE(m_server.requests()[0].target, QByteArray("/api/orquidea_info.php?id=4"));
        QCOMPARE(state.displayName(), QStringLiteral("Cattleya 'Alba'"));
        QCOMPARE(state.identityRows().size(), 2);
        // The height arrives as text, so its trailing zero survives; as a JSON number it would
        // read 12.5.
        QCOMPARE(state.measureRows()[0].toMap().value("value").toString(), QStringLiteral("12.50 mm"));
        QCOMPARE(state.premios()[0].toMap().value("puntajeLine").toString(), QStringLiteral("Puntaje: -"));

        OrquideaDialogState failing;
        // The 404 has no body to take a message from, so the error is a fixed text, and the
        // derived lists are empty rather than undefined.
        m_server.enqueue(ScriptedResponse::json(404, ""));
        failing.setOrquideaId(5);
        QTRY_VERIFY(failing.load()->failed());
        QCOMPARE(failing.load()->error(), QStringLiteral("No se encontro el recurso solicitado."));
        QVERIFY(failing.premios().isEmpty());
    }
};

QTEST_MAIN(TestOrquideaViewsState)
#include "tst_orquidea_views_state.moc"
