// The Galería tab's state against the scripted test server, and the grid's measures in the gallery:
// columns, decode widths and pages.

#include "support/scripted_pages.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "fotos/photo_grid_layout.h"
#include "fotos/photo_grid_rules.h"
#include "galeria/galeria_screen.h"

#include <QSignalSpy>
#include <QTest>

namespace {

/// `count` photos (ids from 1) of entry 7, "Oncidium" followed by the photo's number.
QByteArray fotosJson(int count)
{
    // A count of 0 skips the loop and gives a valid empty list, {"items": []}.
    QByteArray json = "{\"items\": [";
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The comma goes before each item but the first, so the array never ends in one. Ids
        // follow the order of the list, so the photo at index 50 is f51.jpg.
        json += (i > 1 ? "," : "") + QByteArray("{\"id\": ") + n + ", \"file_path\": \"f" + n +
                ".jpg\", \"genero\": \"Oncidium\", \"especie\": \"n" + n + "\", \"orquidea_id\": 7}";
    }
    return json + "]}";
}

} // namespace

// The tests share one server and one recorder of page pushes, while each test builds its own
// gallery state. A test queues the answers it wants, starts the load and then reads both the state
// and the recorded requests.
class TestGaleriaScreen : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    ScriptedPages m_pages;

    /// A gallery whose one load answered `answer`.
    std::unique_ptr<GaleriaScreenState> loadedGallery(ScriptedResponse answer)
    {
        // Queued before the load starts, so that the request finds its answer waiting.
        m_server.enqueue(std::move(answer));
        auto galeria = std::make_unique<GaleriaScreenState>();
        galeria->ensureLoaded();
        // loaded() also turns true after a failed load, so an error answer still gives back a
        // gallery. Null means only that the wait ran out; callers check it with QVERIFY, which
        // cannot be used here because it leaves the function without a return value.
        if (!QTest::qWaitFor([&] { return galeria->loaded(); })) {
            return nullptr;
        }
        return galeria;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_pages.install();
    }

    void init()
    {
        configureApiFor(m_server, std::chrono::milliseconds(2000));
        // Several tests compare the total number of requests or pushes, so nothing may be left
        // over from the test before.
        m_server.clearRequests();
        m_pages.clear();
    }

    void columnsAndDecodeWidth_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("decodeWidth");
        // Narrow and middle windows: side margins 16. (W − 32 − (c − 1) × 14) / c × ratio.
        QTest::newRow("600 → 2") << 600.0 << 600.0 << 1.0 << 2 << 277;
        QTest::newRow("601 → 3") << 601.0 << 601.0 << 1.0 << 3 << 180; // 180.3
        QTest::newRow("800 → 3") << 800.0 << 800.0 << 1.0 << 3 << 247;
        // Together with the 180.3 of the 601 row this fixes rounding to the nearest pixel: 181.75
        // becomes 182.
        QTest::newRow("801 → 4") << 801.0 << 801.0 << 1.0 << 4 << 182; // 181.75
        // (400 − 32 − 14) / 2 = 177, which is below the smallest decode width, 180.
        QTest::newRow("400: 177 up to 180") << 400.0 << 400.0 << 1.0 << 2 << 180;
        QTest::newRow("600 at ratio 2") << 600.0 << 600.0 << 2.0 << 2 << 554;
        // Wide windows (a side rail takes part of the window): margins 24.
        QTest::newRow("1100 → 4") << 1100.0 << 1180.0 << 1.0 << 4 << 253; // 252.5
        // One more pixel adds a column and so shrinks the tiles: (1101 − 48 − 56) / 5 = 199.4.
        QTest::newRow("1101 → 5") << 1101.0 << 1181.0 << 1.0 << 5 << 199;
        QTest::newRow("1000 at ratio 1.5") << 1000.0 << 1080.0 << 1.5 << 4 << 341; // 227.5 × 1.5
        QTest::newRow("1100 at ratio 4: 1010 down to 720") << 1100.0 << 1180.0 << 4.0 << 4 << 720;
        // Content capped at 1200: the columns follow the whole width, the tiles share the 1200.
        QTest::newRow("1200 → 5") << 1200.0 << 1280.0 << 1.0 << 5 << 219;
        // Same tiles as at 1200, since the margins lie inside the cap: (1200 − 48 − 56) / 5 =
        // 219.2.
        QTest::newRow("1400 → 5") << 1400.0 << 1480.0 << 1.0 << 5 << 219;
        QTest::newRow("1401 → 6") << 1401.0 << 1481.0 << 1.0 << 6 << 180;
        // The ratio is applied before rounding: (1200 − 48 − 70) / 6 = 180.33, times 2 is 360.67,
        // so 361. Rounding first would give 360.
        QTest::newRow("1840 at ratio 2 → 6") << 1840.0 << 1920.0 << 2.0 << 6 << 361;
    }

    void columnsAndDecodeWidth()
    {
        QFETCH(double, available);
        QFETCH(double, window);
        QFETCH(double, ratio);
        QFETCH(int, columns);
        QFETCH(int, decodeWidth);
        // As GaleriaScreen.qml sets up its grid.
        PhotoGridLayout layout;
        layout.setMaxContentWidth(1200);
        layout.setMaxColumns(6);
        layout.setAvailableWidth(available);
        layout.setWindowWidth(window);
        layout.setDevicePixelRatio(ratio);
        QCOMPARE(layout.columns(), columns);
        QCOMPARE(layout.spacing(), 14.0);
        QCOMPARE(layout.decodeWidth(), decodeWidth);
        // The tiles fill the content's width exactly.
        QCOMPARE(layout.tileSize() * columns + 14 * (columns - 1) + 2 * layout.margin(), layout.gridWidth());
        QCOMPARE(layout.cacheExtent(), window >= 900 ? 350 : 220);
    }

    void pages_data()
    {
        QTest::addColumn<int>("photos");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("onLastPage");
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("1") << 1 << 1 << 1;
        QTest::newRow("50: one page") << 50 << 1 << 50;
        QTest::newRow("51: two pages") << 51 << 2 << 1;
        // An exact multiple of 50 adds no empty page at the end.
        QTest::newRow("100") << 100 << 2 << 50;
        // Three full pages hold 150 photos, which leaves 23 for the fourth.
        QTest::newRow("173") << 173 << 4 << 23;
    }

    void pages()
    {
        QFETCH(int, photos);
        QFETCH(int, pages);
        QFETCH(int, onLastPage);
        auto galeria = loadedGallery(ScriptedResponse::json(200, fotosJson(photos)));
        QVERIFY(galeria);
        FotoGridState &fotos = *galeria->fotos();
        QCOMPARE(fotos.totalCount(), photos);
        QCOMPARE(fotos.pageCount(), pages);
        QCOMPARE(fotos.page(), 0);
        QCOMPARE(fotos.fotos()->count(), std::min(photos, 50));
        // Created after the load, so that it counts only what goToPage() emits.
        QSignalSpy shown(&fotos, &FotoGridState::pageShown);
        // With no photos this asks for page -1, which must leave the list empty and emit nothing.
        // With one page it asks for the page already shown.
        fotos.goToPage(pages - 1);
        QCOMPARE(fotos.fotos()->count(), onLastPage);
        QCOMPARE(shown.size(), pages > 1 ? 1 : 0); // the view scrolls back only for another page
        if (pages > 0) {
            // The single arg() fills both places, as in "Pagina 4 de 4": the label counts from 1,
            // page() from 0.
            QCOMPARE(fotos.pageLabel(), QStringLiteral("Pagina %1 de %1").arg(pages));
        }
    }

    void openingAPhotoOfALaterPage()
    {
        auto galeria = loadedGallery(ScriptedResponse::json(200, fotosJson(51)));
        QVERIFY(galeria);
        galeria->fotos()->goToPage(1);
        // The index counts within the shown page: 0 on the second page is the 51st photo.
        galeria->fotos()->openFoto(0);
        QCOMPARE(m_pages.pushes.size(), 1);
        QCOMPARE(m_pages.pushes[0].first, QStringLiteral("OrquideaFotoViewerScreen"));
        const QVariantMap viewer = m_pages.pushes[0].second;
        // Only the end is compared, because the address begins with that of the test server.
        QVERIFY(viewer.value("imageUrl").toString().endsWith("/uploads/orquideas/f51.jpg"));
        QCOMPARE(viewer.value("title").toString(), QStringLiteral("Oncidium n51"));
        QCOMPARE(viewer.value("orquideaId").toLongLong(), 7);
    }

    void loadsOnlyWhenAskedAndOnlyOnce()
    {
        GaleriaScreenState galeria;
        QVERIFY(!galeria.loaded());
        // Gives the event loop time to send a request, if creating the state had started one.
        QTest::qWait(50);
        QCOMPARE(m_server.requests().size(), 0);

        QSignalSpy loaded(&galeria, &GaleriaScreenState::loadedChanged);
        m_server.enqueue(ScriptedResponse::json(200, fotosJson(3)));
        galeria.ensureLoaded();
        galeria.ensureLoaded(); // while loading
        QTRY_VERIFY(galeria.loaded());
        // The second call joined the load under way: one change of state, not two.
        QCOMPARE(loaded.size(), 1);
        galeria.ensureLoaded(); // once loaded
        QTest::qWait(50);
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_server.requests()[0].target, QByteArray("/api/orquidea_fotos_list.php"));
        QCOMPARE(galeria.fotos()->totalCount(), 3);
    }

    void aFailedLoadShowsNoPhotosAndIsNotRetried()
    {
        auto galeria = loadedGallery(ScriptedResponse::json(500, R"({"error": "Fallo interno"})"));
        QVERIFY(galeria);
        QCOMPARE(galeria->fotos()->totalCount(), 0);
        galeria->ensureLoaded(); // switching away and back, or a double tap
        // Scrolling up must not start a load either.
        galeria->scrollToTop();
        QTest::qWait(50);
        QCOMPARE(m_server.requests().size(), 1);
        QVERIFY(galeria->loaded());
    }

    void reloadingFetchesAgainAndReportsAFailure()
    {
        GaleriaScreenState notAsked;
        // A gallery that was never opened has nothing to refresh: the reload ends without an error
        // and without a request.
        QCOMPARE(runVoid(notAsked.reloadData()), QString());
        QCOMPARE(m_server.requests().size(), 0);

        auto galeria = loadedGallery(ScriptedResponse::json(200, fotosJson(60)));
        QVERIFY(galeria);
        // Leaves the first page, so that the check for page 0 below proves a reset. The 120 new
        // photos make three pages, so page 1 would still exist.
        galeria->fotos()->goToPage(1);
        // "Recargar datos" drops the response cache before it reloads the tabs.
        configureApiFor(m_server, std::chrono::milliseconds(2000));
        m_server.enqueue(ScriptedResponse::json(200, fotosJson(120)));
        QCOMPARE(runVoid(galeria->reloadData()), QString());
        QCOMPARE(galeria->fotos()->totalCount(), 120);
        QCOMPARE(galeria->fotos()->page(), 0);

        configureApiFor(m_server, std::chrono::milliseconds(2000));
        m_server.enqueue(ScriptedResponse::json(500, R"({"error": "Fallo interno"})"));
        QCOMPARE(runVoid(galeria->reloadData()), QStringLiteral("Fallo interno"));
        // A failed reload empties the grid instead of keeping the 120 photos of the last good
        // answer.
        QCOMPARE(galeria->fotos()->totalCount(), 0);
        QVERIFY(galeria->loaded());
        // One first load and two reloads; the gallery that was never opened adds none.
        QCOMPARE(m_server.requests().size(), 3);
    }
};

QTEST_MAIN(TestGaleriaScreen)
#include "tst_galeria_screen.moc"
