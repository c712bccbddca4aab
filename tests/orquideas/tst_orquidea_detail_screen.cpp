// The orchid entry's page state against the scripted test server: what it requests, shows and reloads,
// the entry's deletion with its question and messages, and the edit flow with the form's result.

#include "support/scripted_pages.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "navigation/dialogs.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "orquideas/orquidea_detail_screen.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// The page takes its record as a QVariantMap, in which a JSON null stays a key with a null value;
// the header rows rely on that to try null fields.
QVariantMap entry(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

// The owner and registration are padded with spaces so that the header test shows them being
// trimmed. The quotes around Alba belong to the value itself and are not added by the page.
const QByteArray cattleya = R"({"id": 10, "genero": "Cattleya", "especie": "trianae", "clon": "'Alba'",
    "propietario_nombre": " Ana ", "numero_registro": " R-7 "})";

// Ids count from 100 and file names from f0.jpg, so photo 1 is id 101 with f1.jpg. A count of 0
// gives an empty `items` list, a valid answer and not a failure.
QByteArray fotosJson(int count)
{
    QByteArray json = "{\"items\": [";
    for (int i = 0; i < count; ++i) {
        json += (i ? "," : "") + QByteArray("{\"id\": ") + QByteArray::number(100 + i) + ", \"file_path\": \"f" +
                QByteArray::number(i) + ".jpg\"}";
    }
    return json + "]}";
}

ScriptedResponse ok(const QByteArray &json)
{
    return ScriptedResponse::json(200, json);
}

} // namespace

// The server and the scripted pages are shared by the tests and reset in `init()`. A test queues
// its responses before the call that sends the requests, sets the answer a dialog or form will
// give, and then compares the requests, pushes, dialogs and notices recorded.
class TestOrquideaDetailScreen : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    ScriptedPages m_pages;

    // Joins method and path, so "/api/orquideas/10" sent with DELETE reads "DELETE orquideas/10".
    // Comparing the whole list checks the order and also that no further request was made.
    QStringList targets() const
    {
        QStringList list;
        for (const auto &request : m_server.requests()) {
            list.append(QString::fromUtf8(request.method + ' ' + request.target.mid(5))); // without "/api/"
        }
        return list;
    }

    // An empty string means that no message is showing, so comparing with QString() checks that
    // the page stayed silent.
    static QString notice()
    {
        return Notifier::instance()->showing() ? Notifier::instance()->message() : QString();
    }

    /// A page given `record`, its first `photos` photos loaded.
    std::unique_ptr<OrquideaDetailScreenState> page(const QByteArray &record, int photos)
    {
        // The response is queued first because `setOrquidea()` starts the photo request. The wait
        // runs the event loop that delivers it.
        m_server.enqueue(ok(fotosJson(photos)));
        auto state = std::make_unique<OrquideaDetailScreenState>();
        state->setOrquidea(entry(record));
        // QVERIFY returns void on failure and cannot be used in a function with a result, so a
        // timeout gives a null page, which the caller has to check before using it.
        if (!QTest::qWaitFor([&] { return !state->fotos()->loading(); })) {
            return nullptr;
        }
        return state;
    }

private Q_SLOTS:
    // When this slot fails, Qt Test skips the tests, so none of them runs against a server that
    // did not start.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_pages.install();
    }

    // Runs before every test. Most tests open the same entry 10, so an answer cached by an earlier
    // one could take the place of a request that this one counts, and a notice still showing would
    // be read as its own.
    void init()
    {
        configureApiFor(m_server, std::chrono::milliseconds(2000));
        Api::invalidateAllDataCaches();
        m_server.clearRequests();
        m_pages.clear();
        Notifier::instance()->dismiss();
    }

    void header_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("narrowTitle");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("pill");
        QTest::newRow("full") << cattleya << "Cattleya trianae 'Alba'"
                              << "Cattleya trianae 'Alba'"
                              << "Ana"
                              << "Registro: R-7";
        // Blank and null fields count as absent alike. The display name is then empty, while the
        // narrow title falls back to a general word so that the bar is not left blank.
        QTest::newRow("no name, no owner, no registration")
            << QByteArray(R"({"id": 11, "genero": " ", "especie": null, "numero_registro": "  "})") << ""
            << "Orquidea"
            << ""
            << "";
        // The id may come as text and the registration as a number. With neither genus nor
        // species, the variety alone makes up the name.
        QTest::newRow("numeric registration") << QByteArray(R"({"id": "12", "variedad": "alba", "numero_registro": 7})")
                                              << "alba"
                                              << "alba"
                                              << ""
                                              << "Registro: 7";
    }

    void header()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, displayName);
        QFETCH(QString, narrowTitle);
        QFETCH(QString, owner);
        QFETCH(QString, pill);
        auto state = page(record, 0);
        QVERIFY(state);
        QCOMPARE(state->displayName(), displayName);
        QCOMPARE(state->narrowTitle(), narrowTitle);
        QCOMPARE(state->owner(), owner);
        QCOMPARE(state->registrationPill(), pill);
    }

    void loadsThePhotosTwelveAtATime()
    {
        // The server sends the 30 photos in one answer. `loadMore()` has its effect at once, with
        // no event loop in between, so it reveals photos already held: 12, then 24 with 6 left,
        // then 30, where the label goes empty.
        auto state = page(cattleya, 30);
        QVERIFY(state);
        QCOMPARE(targets(), QStringList({"GET orquidea_fotos_list.php?orquidea_id=10"}));
        FotoGridState *fotos = state->fotos();
        QCOMPARE(fotos->fotos()->count(), 12);
        QCOMPARE(fotos->loadMoreLabel(), QStringLiteral("Cargar mas (18)"));
        fotos->loadMore();
        QCOMPARE(fotos->loadMoreLabel(), QStringLiteral("Cargar mas (6)"));
        fotos->loadMore();
        QCOMPARE(fotos->fotos()->count(), 30);
        QCOMPARE(fotos->loadMoreLabel(), QString());
        QVERIFY(fotos->canUpload());
        // A tile opens the viewer with the entry's name and id.
        fotos->openFoto(0);
        QCOMPARE(m_pages.pushes.last().first, QStringLiteral("OrquideaFotoViewerScreen"));
        QCOMPARE(m_pages.pushes.last().second.value("title").toString(), QStringLiteral("Cattleya trianae 'Alba'"));
        QCOMPARE(m_pages.pushes.last().second.value("orquideaId").toLongLong(), 10);
    }

    void aFailedPhotoLoadShowsNoPhotosAndNoMessage()
    {
        m_server.enqueue(ScriptedResponse::json(500, "{}"));
        // The state is built here and not with `page()`, which would queue a good photo answer.
        OrquideaDetailScreenState state;
        state.setOrquidea(entry(cattleya));
        // Checked before the event loop runs, so the wait below cannot pass merely because loading
        // had not begun.
        QVERIFY(state.fotos()->loading());
        QTRY_VERIFY(!state.fotos()->loading());
        QCOMPARE(state.fotos()->totalCount(), 0);
        QCOMPARE(notice(), QString());
    }

    void infoAndAwardsOpenTheirDialogsWithTheEntryId()
    {
        auto state = page(cattleya, 0);
        QVERIFY(state);
        state->showInfo();
        state->showPremios();
        // Waits for both dialogs to be recorded, since the lines below index the two entries.
        QTRY_COMPARE(m_pages.dialogs.size(), 2);
        QCOMPARE(m_pages.dialogs[0].value("dialog").toString(), QStringLiteral("OrquideaInfoDialog"));
        QCOMPARE(m_pages.dialogs[0].value("orquideaId").toLongLong(), 10);
        QCOMPARE(m_pages.dialogs[1].value("dialog").toString(), QStringLiteral("PremioDialog"));
        QCOMPARE(m_pages.dialogs[1].value("orquideaId").toLongLong(), 10);
    }

    void deletingTheEntryAsksThenClosesThePageAsSaved()
    {
        auto state = page(cattleya, 0);
        QVERIFY(state);
        // Drops the photo request made on opening, so that the counts and targets below cover the
        // deletion alone.
        m_server.clearRequests();
        QSignalSpy closes(Navigator::instance(), &Navigator::closeRequested);

        // Declined, or closed by clicking outside: nothing is deleted.
        m_pages.dialogAnswer = false;
        QCOMPARE(runVoid(state->deleteOrquideaFlow()), QString());
        m_pages.dialogAnswer = QVariant();
        QCOMPARE(runVoid(state->deleteOrquideaFlow()), QString());
        QCOMPARE(m_server.requests().size(), 0);
        QCOMPARE(m_pages.dialogs.size(), 2);
        QCOMPARE(m_pages.dialogs[0].value("title").toString(), QStringLiteral("Eliminar orquídea"));
        QCOMPARE(m_pages.dialogs[0].value("message").toString(),
                 QStringLiteral("Se eliminarán también sus premios y fotos. Esta acción no se puede deshacer."));

        // A failure keeps the page and says why.
        m_pages.dialogAnswer = true;
        // Two failures are needed because the deletion first tries a POST and, when that fails, a
        // DELETE on the entry's own path. The message appears once both have failed, and shows the
        // general server text instead of the "x" in the first body.
        m_server.enqueue({ScriptedResponse::json(500, R"({"error":"x"})"), ScriptedResponse::json(500, "")});
        QCOMPARE(runVoid(state->deleteOrquideaFlow()), QString());
        QCOMPARE(targets(), QStringList({"POST orquideas_delete.php", "DELETE orquideas/10"}));
        QCOMPARE(notice(),
                 QStringLiteral("Error al eliminar orquídea: Error del servidor. Intenta nuevamente en unos minutos."));
        QCOMPARE(closes.size(), 0);

        // This time the first attempt succeeds, so one response is enough and the last request is
        // the POST with the id in its body.
        m_server.enqueue(ok("{}"));
        QCOMPARE(runVoid(state->deleteOrquideaFlow()), QString());
        QCOMPARE(m_server.requests().last().body, QByteArray(R"({"id":10})"));
        QCOMPARE(notice(), QStringLiteral("Orquídea eliminada"));
        QCOMPARE(closes.size(), 1);
        // The signal carries the page that wants to close and its result; `true` tells the page
        // below that something changed.
        QCOMPARE(closes[0][0].value<QObject *>(), state.get());
        QCOMPARE(closes[0][1], QVariant(true));
        // The message outlives the page that left.
        state.reset();
        QCOMPARE(notice(), QStringLiteral("Orquídea eliminada"));
    }

    void aFailedLoadOfTheFullRecordOpensNoForm()
    {
        auto state = page(cattleya, 0);
        QVERIFY(state);
        // Editing begins by fetching the full record. Without it the form would open on partial
        // data, so the flow ends here, and silently.
        m_server.enqueue(ScriptedResponse::json(500, "{}"));
        QCOMPARE(runVoid(state->editOrquideaFlow()), QString());
        QCOMPARE(m_pages.pushes.size(), 0);
        QCOMPARE(notice(), QString());
    }

    void aFormLeftWithoutSavingChangesNothing()
    {
        auto state = page(cattleya, 0);
        QVERIFY(state);
        m_server.clearRequests();
        m_pages.pageResult = false;
        // This record has no species or clone, so the header check below would fail if the data
        // fetched for the form were also put into the page.
        m_server.enqueue(ok(R"({"id": 10, "genero": "Cattleya", "premios": [{"premio": "Cultivo"}]})"));
        QCOMPARE(runVoid(state->editOrquideaFlow()), QString());
        // A single request shows that neither the record nor the photos are fetched again when
        // nothing was saved.
        QCOMPARE(targets(), QStringList({"GET orquidea_info.php?id=10"}));
        QCOMPARE(m_pages.pushes.size(), 1);
        QCOMPARE(m_pages.pushes[0].first, QStringLiteral("OrquideaFormStepperScreen"));
        QCOMPARE(state->displayName(), QStringLiteral("Cattleya trianae 'Alba'"));
        QVERIFY(!state->edited());
        QVERIFY(!state->handleBack()); // leaves with no result
    }

    void anEditShowsTheFreshRecordReloadsThePhotosAndHandsTheRecordBack()
    {
        // Thirteen is one more than a batch: `loadMore()` brings the count to 13, which makes the
        // return to 12 after the edit visible.
        auto state = page(cattleya, 13);
        QVERIFY(state);
        state->fotos()->loadMore();
        QCOMPARE(state->fotos()->fotos()->count(), 13);
        m_server.clearRequests();
        const QByteArray full = R"({"id": 10, "genero": "Cattleya", "especie": "trianae", "clon": "'Alba'",
            "propietario_nombre": "Ana", "premios": [{"premio": "Cultivo", "puntaje": 85}]})";
        const QByteArray edited = R"({"id": 10, "genero": "Laelia", "especie": "trianae",
            "propietario_nombre": "Bea", "numero_registro": "R-8", "premios": []})";
        // The form reports just that it saved. The new values must therefore come from the second
        // fetch of the record, which is why the same target is expected twice.
        m_pages.pageResult = QVariantMap{{"saved", true}};
        // Responses are used in the order queued: the full record for the form, the edited record
        // after saving, then the photos. They must be in place beforehand because the flow runs to
        // its end inside `runVoid()`.
        m_server.enqueue({ok(full), ok(edited), ok(fotosJson(14))});
        QCOMPARE(runVoid(state->editOrquideaFlow()), QString());

        // The form gets the full record with its awards.
        QCOMPARE(m_pages.pushes.size(), 1);
        const QVariantMap given = m_pages.pushes[0].second.value("orquidea").toMap();
        QCOMPARE(given.value("premios").toList().size(), 1);
        QCOMPARE(given.value("premios").toList()[0].toMap().value("premio").toString(), QStringLiteral("Cultivo"));
        QCOMPARE(targets(), QStringList({"GET orquidea_info.php?id=10", "GET orquidea_info.php?id=10",
                                         "GET orquidea_fotos_list.php?orquidea_id=10"}));
        QCOMPARE(state->displayName(), QStringLiteral("Laelia trianae"));
        QCOMPARE(state->owner(), QStringLiteral("Bea"));
        QCOMPARE(state->registrationPill(), QStringLiteral("Registro: R-8"));
        // The photos start again from their first page; the viewer gets the new name.
        QCOMPARE(state->fotos()->fotos()->count(), 12);
        // Of the 14 photos now on the server 12 are shown, which leaves 2.
        QCOMPARE(state->fotos()->loadMoreLabel(), QStringLiteral("Cargar mas (2)"));
        state->fotos()->openFoto(0);
        QCOMPARE(m_pages.pushes.last().second.value("title").toString(), QStringLiteral("Laelia trianae"));

        // Leaving hands the edited record to the page below.
        QSignalSpy closes(Navigator::instance(), &Navigator::closeRequested);
        // True means that the page closes itself and hands over its result. After an unsaved form
        // it returns false and leaves the closing to the caller.
        QVERIFY(state->handleBack());
        QCOMPARE(closes.size(), 1);
        const PageResult result = PageResult::from(closes[0][1]);
        QVERIFY(result.saved);
        QCOMPARE(result.record.value("genero").toString(), QStringLiteral("Laelia"));
        QCOMPARE(result.record.value("numero_registro").toString(), QStringLiteral("R-8"));
    }

    void aFailedRefreshAfterAnEditKeepsTheOldHeader()
    {
        auto state = page(cattleya, 0);
        QVERIFY(state);
        // A plain `true` counts as saved just like the map with `saved` in the test above.
        m_pages.pageResult = true;
        // The middle response, the refresh after saving, is the one that fails. The photo list
        // comes after it and must still be requested.
        m_server.enqueue({ok(R"({"id": 10, "premios": []})"), ScriptedResponse::json(500, "{}"), ok(fotosJson(1))});
        QCOMPARE(runVoid(state->editOrquideaFlow()), QString());
        QCOMPARE(state->displayName(), QStringLiteral("Cattleya trianae 'Alba'"));
        // With no fresh record there is nothing to hand back, so the page does not count as edited
        // although the form saved.
        QVERIFY(!state->edited());
        QCOMPARE(state->fotos()->totalCount(), 1); // the photos are reloaded all the same
        QCOMPARE(notice(), QString());
    }
};

// Runs under a QCoreApplication: the page's state needs an event loop for its requests but no
// window.
QTEST_GUILESS_MAIN(TestOrquideaDetailScreen)
#include "tst_orquidea_detail_screen.moc"
