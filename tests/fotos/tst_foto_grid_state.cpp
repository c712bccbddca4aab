// The shared photo grid's state against the scripted test server: paging by rows, the viewer's
// arguments, the gallery's pages, and the upload and delete flows with their messages.

#include "support/scripted_pages.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "fotos/foto_grid_state.h"
#include "navigation/notifier.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the list answer the grid loads: ids run up from `firstId`, and each path is named after
// its id. `fotosJson(2)` gives 100 with f100.jpg and 101 with f101.jpg. `extra` is pasted as raw
// JSON after the path of each item, so it must begin with a comma.
QByteArray fotosJson(int count, int firstId = 100, const QByteArray &extra = {})
{
    QByteArray json = "{\"items\": [";
    for (int i = 0; i < count; ++i) {
        json += (i ? "," : "") + QByteArray("{\"id\": ") + QByteArray::number(firstId + i) +
                ", \"file_path\": \"f" + QByteArray::number(firstId + i) + ".jpg\"" + extra + "}";
    }
    return json + "]}";
}

ScriptedResponse ok(const QByteArray &json)
{
    return ScriptedResponse::json(200, json);
}

// The photo ids in row order, read back through the model, so that a test can compare content and
// order in one step.
QList<qint64> ids(const JsonListModel &model)
{
    QList<qint64> list;
    for (int row = 0; row < model.count(); ++row) {
        list.append(model.get(row).value("id").toLongLong());
    }
    return list;
}

} // namespace

// One scripted server and one page recorder serve all the cases, and `init()` empties both before
// each. Answers are queued before the call that asks for them, and are used up in the order of the
// requests. The cases then check the rows, the requests sent, the pages pushed and the notice
// shown.
class TestFotoGridState : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    // Stands in for the application's navigation: it keeps the pages pushed and the dialogs asked
    // for, and answers each dialog with `dialogAnswer`.
    ScriptedPages m_pages;

    // The requests so far as "METHOD script?query", in order of arrival. `mid(5)` drops the
    // leading "/api/", so "/api/orquidea_fotos_list.php" becomes "orquidea_fotos_list.php".
    QStringList targets() const
    {
        QStringList list;
        for (const auto &request : m_server.requests()) {
            list.append(QString::fromUtf8(request.method + ' ' + request.target.mid(5)));
        }
        return list;
    }

    // The message only while it is on show; a dismissed one reads as empty, so text left from an
    // earlier case cannot satisfy a comparison.
    static QString notice()
    {
        return Notifier::instance()->showing() ? Notifier::instance()->message() : QString();
    }

    /// A grid showing entry 10's `count` photos, loaded.
    std::unique_ptr<FotoGridState> entryGrid(int count)
    {
        // Queued before `showEntry()`, which sends the request that this answers.
        m_server.enqueue(ok(fotosJson(count)));
        auto grid = std::make_unique<FotoGridState>();
        grid->setEditable(true);
        grid->showEntry(10, QStringLiteral("Cattleya trianae"));
        // QVERIFY returns without a value and cannot be used in a function that returns a pointer.
        // A load that never ends gives null instead, and the callers check for it.
        if (!QTest::qWaitFor([&] { return !grid->loading(); })) {
            return nullptr;
        }
        return grid;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_pages.install();
    }

    // Qt Test runs this before each test function and each data row. The API settings, the bearer
    // and the notifier outlive a single case, so what one case leaves there must be undone for the
    // next.
    void init()
    {
        configureApiFor(m_server, std::chrono::milliseconds(2000));
        Api::clearBearer();
        m_server.clearRequests();
        m_pages.clear();
        Notifier::instance()->dismiss();
    }

    // All 30 photos arrive with one request and the grid reveals them in steps: 12, 24, then 30.
    // The label gives what is still hidden: 30 - 12 = 18, then 30 - 24 = 6, then nothing.
    void loadMoreAddsRowsBelowWithoutTouchingTheShownOnes()
    {
        auto grid = entryGrid(30);
        QVERIFY(grid);
        JsonListModel *rows = grid->fotos();
        // Checks the model's consistency at every change it signals, and reports a breach as a
        // failure of this test.
        QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(targets(), QStringList({"GET orquidea_fotos_list.php?orquidea_id=10"}));
        QCOMPARE(rows->count(), 12);
        QCOMPARE(grid->totalCount(), 30);
        QCOMPARE(grid->loadMoreLabel(), QStringLiteral("Cargar mas (18)"));
        QVERIFY(rows->get(0).value("url").toString().endsWith("/uploads/orquideas/f100.jpg"));

        // The spies are made after the first load, so they count only what `loadMore()` does.
        QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        grid->loadMore();
        QCOMPARE(rows->count(), 24);
        QCOMPARE(grid->loadMoreLabel(), QStringLiteral("Cargar mas (6)"));
        QCOMPARE(inserted.size(), 1);
        // The arguments of `rowsInserted` are parent, first and last, with last included: 12 to 23
        // are the twelve new rows.
        QCOMPARE(inserted[0].at(1).toInt(), 12);
        QCOMPARE(inserted[0].at(2).toInt(), 23);
        grid->loadMore();
        QCOMPARE(rows->count(), 30);
        QCOMPARE(grid->loadMoreLabel(), QString());
        grid->loadMore(); // nothing left
        QCOMPARE(rows->count(), 30);
        // No row may be changed, removed or reset. Any of these would make a view refresh or
        // rebuild tiles already on screen.
        QCOMPARE(changed.size() + removed.size() + reset.size(), 0);
    }

    // Row 12 is the thirteenth photo, beyond the first twelve, so `loadMore()` has to come first.
    // Its id is 100 + 12, hence f112.jpg.
    void openingAPhotoHandsTheViewerItsEntry()
    {
        auto grid = entryGrid(13);
        QVERIFY(grid);
        grid->loadMore();
        grid->openFoto(12);
        QCOMPARE(m_pages.pushes.size(), 1);
        QCOMPARE(m_pages.pushes[0].first, QStringLiteral("OrquideaFotoViewerScreen"));
        const QVariantMap viewer = m_pages.pushes[0].second;
        QVERIFY(viewer.value("imageUrl").toString().endsWith("/uploads/orquideas/f112.jpg"));
        QCOMPARE(viewer.value("title").toString(), QStringLiteral("Cattleya trianae"));
        QCOMPARE(viewer.value("orquideaId").toLongLong(), 10);
        grid->openFoto(13); // beyond the rows shown
        QCOMPARE(m_pages.pushes.size(), 1);
    }

    void allPhotosInPagesWithEachPhotosOwnEntry()
    {
        FotoGridState grid;
        grid.setPaging(FotoGridState::Paging::Pages);
        grid.setPageSize(50);
        QVERIFY(!grid.canUpload());
        // `chopped(2)` takes off the closing "]}" so that a 51st photo can be added before the
        // list is closed again. That photo has a blank genus and a null entry, for the checks on
        // the second page.
        m_server.enqueue(ok(fotosJson(50, 1, R"(, "genero": "Oncidium", "orquidea_id": 7)").chopped(2) +
                            R"(, {"id": 51, "file_path": "z.jpg", "genero": " ", "orquidea_id": null}]})"));
        grid.showAll();
        QTRY_VERIFY(!grid.loading());
        QCOMPARE(targets(), QStringList({"GET orquidea_fotos_list.php"}));
        QCOMPARE(grid.pageCount(), 2);
        QCOMPARE(grid.pageLabel(), QStringLiteral("Pagina 1 de 2"));
        QCOMPARE(grid.fotos()->count(), 50);
        // One photo is still not shown, but with pages it is reached by `goToPage()`, so no label
        // offers more.
        QCOMPARE(grid.loadMoreLabel(), QString());
        // Screen readers count the tiles over all the photos, across pages.
        QCOMPARE(grid.tileName(2, grid.totalCount()), QStringLiteral("Foto 3 de 51"));
        grid.openFoto(0);
        QCOMPARE(m_pages.pushes.last().second.value("title").toString(), QStringLiteral("Oncidium"));
        QCOMPARE(m_pages.pushes.last().second.value("orquideaId").toLongLong(), 7);

        grid.goToPage(5); // clamped to the last page
        // `page()` counts from 0 while the label counts from 1: index 1 is "Pagina 2 de 2".
        QCOMPARE(grid.page(), 1);
        QCOMPARE(grid.pageLabel(), QStringLiteral("Pagina 2 de 2"));
        QCOMPARE(ids(*grid.fotos()), QList<qint64>({51}));
        // The row is counted from the start of its page: 50 photos before it, plus row 0, plus 1
        // gives 51.
        QCOMPARE(grid.tileName(0, grid.totalCount()), QStringLiteral("Foto 51 de 51"));
        grid.openFoto(0);
        // The blank genus gives an empty title, and the null entry leaves the argument unset, not
        // 0, which would read as an id.
        QCOMPARE(m_pages.pushes.last().second.value("title").toString(), QString());
        QVERIFY(!m_pages.pushes.last().second.value("orquideaId").isValid());
        grid.goToPage(-1);
        QCOMPARE(grid.page(), 0);
        QCOMPARE(grid.fotos()->count(), 50);
    }

    // Only a whole number links a gallery photo to its entry: nothing is rounded, truncated or wrapped.
    void galleryLinksAPhotoOnlyByAWholeNumber_data()
    {
        QTest::addColumn<QByteArray>("orquideaId");
        // An invalid QVariant means that the viewer must get no entry at all.
        QTest::addColumn<QVariant>("linked");
        QTest::newRow("whole") << QByteArray("7") << QVariant(qint64(7));
        QTest::newRow("whole written with a fraction") << QByteArray("7.0") << QVariant(qint64(7));
        QTest::newRow("as text") << QByteArray("\"12\"") << QVariant(qint64(12));
        QTest::newRow("null") << QByteArray("null") << QVariant();
        QTest::newRow("fraction") << QByteArray("7.5") << QVariant();
        // Cutting off the fraction would turn this into 0, and rounding could too.
        QTest::newRow("negative fraction") << QByteArray("-0.5") << QVariant();
        // A whole number as a double, but far outside qint64; converting it without a range check
        // is undefined behaviour.
        QTest::newRow("huge") << QByteArray("1e300") << QVariant();
        // Just below the smallest qint64, about -9.22e18.
        QTest::newRow("beyond qint64") << QByteArray("-9.3e18") << QVariant();
        // This is 2^53 + 2. Above 2^53 doubles skip some whole numbers, so two neighbouring ids
        // could read as the same one.
        QTest::newRow("beyond exact doubles") << QByteArray("9007199254740994") << QVariant();
        // A plain conversion would make this entry 1.
        QTest::newRow("flag") << QByteArray("true") << QVariant();
        QTest::newRow("text with a fraction") << QByteArray("\"7.5\"") << QVariant();
    }

    void galleryLinksAPhotoOnlyByAWholeNumber()
    {
        QFETCH(QByteArray, orquideaId);
        QFETCH(QVariant, linked);
        FotoGridState grid;
        grid.setPaging(FotoGridState::Paging::Pages);
        m_server.enqueue(ok(R"({"items": [{"id": 1, "file_path": "a.jpg", "orquidea_id": )" + orquideaId + "}]}"));
        grid.showAll();
        QTRY_VERIFY(!grid.loading());
        grid.openFoto(0);
        // The photo opens in every row of the table, linked or not; only the entry argument
        // differs.
        QCOMPARE(m_pages.pushes.size(), 1);
        const QVariant given = m_pages.pushes.last().second.value("orquideaId");
        // Validity is compared by itself because an invalid QVariant also converts to 0.
        QCOMPARE(given.isValid(), linked.isValid());
        if (linked.isValid()) {
            QCOMPARE(given.toLongLong(), linked.toLongLong());
        }
    }

    void deletingAPhotoReloadsTheFirstPageKeepingTheRowsThatStay()
    {
        auto grid = entryGrid(30);
        QVERIFY(grid);
        grid->loadMore();
        QCOMPARE(grid->fotos()->count(), 24);

        m_pages.dialogAnswer = false;
        QCOMPARE(runVoid(grid->deleteFotoFlow(QJsonObject{{"id", 101}})), QString());
        m_pages.dialogAnswer = QVariant(); // closed by clicking outside
        QCOMPARE(runVoid(grid->deleteFotoFlow(QJsonObject{{"id", 101}})), QString());
        // Still only the list request from `entryGrid()`: neither "no" nor a dialog closed without
        // an answer reaches the server.
        QCOMPARE(m_server.requests().size(), 1);

        m_pages.dialogAnswer = true;
        QSignalSpy reset(grid->fotos(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(grid->fotos(), &QAbstractItemModel::dataChanged);
        // 101 is gone; the list now starts 100, 102, 103...
        QByteArray after = fotosJson(28, 102);
        // 28 photos from 102 to 129 with 100 put in front make the 29 that remain.
        after.replace("{\"items\": [", R"({"items": [{"id": 100, "file_path": "f100.jpg"},)");
        // The first answer is for the deletion, the second for the reload that follows it.
        m_server.enqueue({ok("{}"), ok(after)});
        QCOMPARE(runVoid(grid->deleteFotoFlow(QJsonObject{{"id", 101}, {"file_path", "f101.jpg"}})),
                 QString());
        QCOMPARE(m_pages.dialogs.last().value("title").toString(), QStringLiteral("Eliminar foto"));
        QCOMPARE(m_pages.dialogs.last().value("message").toString(),
                 QStringLiteral("Esta foto se eliminará permanentemente."));
        // Only the id is sent, although the photo passed in also has a path.
        QCOMPARE(m_server.requests()[1].body, QByteArray(R"({"id":101})"));
        QCOMPARE(notice(), QStringLiteral("Foto eliminada"));
        QCOMPARE(grid->totalCount(), 29);
        QCOMPARE(grid->fotos()->count(), 12);
        QCOMPARE(ids(*grid->fotos()).first(3), QList<qint64>({100, 102, 103}));
        // Going from 24 rows to 12 must happen by removing and inserting rows, so that the tiles
        // of photos that stay are kept.
        QCOMPARE(reset.size() + changed.size(), 0);

        // Two answers are queued for a failed deletion. The notice is expected to carry the text
        // of the second, the 404, and not "Disco lleno"; the total stays at 29.
        m_server.enqueue(
            {ScriptedResponse::json(500, R"({"error":"Disco lleno"})"), ScriptedResponse::json(404, "")});
        QCOMPARE(runVoid(grid->deleteFotoFlow(QJsonObject{{"id", 102}})), QString());
        QCOMPARE(notice(), QStringLiteral("Error al eliminar foto: No se encontro el recurso solicitado."));
        QCOMPARE(grid->totalCount(), 29);
    }

    void uploadsThroughTheEntrysQueueAndAStoredPhotoIsASuccessWhateverTheReload()
    {
        auto grid = entryGrid(1);
        QVERIFY(grid);
        QVERIFY(grid->uploads());
        // Queues belong to the entry, not to the grid: asking for entry 10 gives the same object.
        QCOMPARE(grid->uploads(), FotoUploadQueue::forOrquidea(10));
        // Short enough for the second reload to finish well within the time the QTRY checks wait.
        grid->setReloadRetryDelay(std::chrono::milliseconds(300));
        Api::setBearer(QStringLiteral("tok"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("flor.png"));
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QVERIFY(image.save(path));
        // Stored; the list read right after fails; the one a little later shows the new photo.
        m_server.enqueue({ok("{}"), ScriptedResponse::json(500, R"({"error":"fallo"})"), ok(fotosJson(2))});
        grid->subirFotos({QUrl::fromLocalFile(path)});
        FotoUploadQueue *queue = grid->uploads();
        QTRY_COMPARE(queue->count(), 1);
        QTRY_COMPARE(notice(), QStringLiteral("Foto subida"));
        QCOMPARE(queue->estado(0), FotoUploadQueue::Estado::Subida);
        QTRY_COMPARE(grid->totalCount(), 2);
        // The last two requests are the reload that failed and its retry.
        QCOMPARE(targets(), QStringList({"GET orquidea_fotos_list.php?orquidea_id=10", "POST orquidea_upload_foto.php",
                                         "GET orquidea_fotos_list.php?orquidea_id=10",
                                         "GET orquidea_fotos_list.php?orquidea_id=10"}));
        const RecordedRequest upload = m_server.requests()[1];
        // The PNG has no transparency, so it is sent as a JPEG: the name ends in .jpg and the body
        // holds the JPEG start bytes.
        QVERIFY(upload.body.contains("filename=\"flor.jpg\""));
        QVERIFY(upload.body.contains("\xFF\xD8\xFF"));

        // Another grid showing the same entry (the page opened again; its list comes from the cache)
        // sees the same rows.
        FotoGridState again;
        again.setEditable(true);
        again.showEntry(10, QString());
        QCOMPARE(again.uploads(), queue);
        QCOMPARE(again.uploads()->count(), 1);
        queue->clearFinished();
        QCOMPARE(queue->count(), 0);
        // The second grid's load must be over before the requests are counted below, or a late one
        // could upset the comparison.
        QTRY_VERIFY(!again.loading());

        // Nothing for a viewer only, nor for every photo.
        const qsizetype sent = m_server.requests().size();
        grid->setEditable(false);
        grid->subirFotos({QUrl::fromLocalFile(path)});
        QCOMPARE(queue->count(), 0);
        FotoGridState all;
        QCOMPARE(all.uploads(), nullptr);
        QCOMPARE(m_server.requests().size(), sent);
    }

    // The deletion succeeds and only the reload fails. The grid then drops row 101 by itself and
    // lowers the total from 3 to 2, so a photo that no longer exists is not left on show.
    void aDeletedPhotoWhoseReloadFailsLeavesTheGrid()
    {
        auto grid = entryGrid(3);
        QVERIFY(grid);
        Api::setBearer(QStringLiteral("tok"));
        m_pages.dialogAnswer = true;
        m_server.enqueue({ok("{}"), ScriptedResponse::json(500, R"({"error":"fallo"})")});
        QCOMPARE(runVoid(grid->deleteFotoFlow(QJsonObject{{"id", 101}})), QString());
        QCOMPARE(notice(), QStringLiteral("Foto eliminada"));
        QCOMPARE(ids(*grid->fotos()), QList<qint64>({100, 102}));
        QCOMPARE(grid->totalCount(), 2);
    }

    void clearingDropsTheLoadInFlight()
    {
        FotoGridState grid;
        m_server.enqueue(ScriptedResponse{200, {{"Content-Type", "application/json"}}, fotosJson(5), 200, false});
        grid.showEntry(10, QString());
        QVERIFY(grid.loading());
        grid.clear();
        QVERIFY(!grid.loading());
        // Lets events run so that a late answer has time to arrive; if the grid still took it,
        // five photos would appear.
        QTest::qWait(350);
        QCOMPARE(grid.totalCount(), 0);
        QCOMPARE(grid.fotos()->count(), 0);
    }
};

QTEST_MAIN(TestFotoGridState)
#include "tst_foto_grid_state.moc"
