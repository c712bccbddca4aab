// The Buscar tab's state against the scripted test server: a search at every change of the text, only
// the newest search shown, trimmed texts answered from the cache, and which results open what.

#include "support/scripted_pages.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "buscar/buscar_rules.h"
#include "buscar/buscar_screen.h"
#include "buscar/orquidea_carga_screen.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

/// One exhibition result per title.
QByteArray resultsJson(const QStringList &titulos)
{
    // The titles are put in as they are, without escaping, so a quote or backslash in one would
    // break the JSON.
    QByteArray json = "{\"items\": [";
    for (int i = 0; i < titulos.size(); ++i) {
        // Ids count up from 1, and a comma goes in front of every item but the first.
        json += (i ? "," : "") + QByteArray(R"({"tipo": "evento", "id": )") + QByteArray::number(i + 1) +
                R"(, "titulo": ")" + titulos[i].toUtf8() + R"(", "subtitulo": "2024-05-01"})";
    }
    return json + "]}";
}

// The delay holds back one answer only, which lets a test have later searches answered before
// earlier ones.
ScriptedResponse answer(const QStringList &titulos, int delayMs = 0)
{
    ScriptedResponse response = ScriptedResponse::json(200, resultsJson(titulos));
    response.delayMs = delayMs;
    return response;
}

QStringList titulos(const JsonListModel &rows)
{
    // Reads the titles in row order, so comparing the list checks the order and the number of rows
    // as well.
    QStringList list;
    for (int row = 0; row < rows.count(); ++row) {
        list.append(rows.get(row).value("titulo").toString());
    }
    return list;
}

QJsonObject object(const char *json)
{
    // Text that doesn't parse gives an empty object and no error, so a typo in a test's JSON looks
    // like missing members.
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TestBuscarScreen : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    // Records the pages that would be opened, as pairs of name and properties, in place of showing
    // them.
    ScriptedPages m_pages;

    QList<QByteArray> targets() const
    {
        QList<QByteArray> list;
        for (const auto &request : m_server.requests()) {
            list.append(request.target);
        }
        return list;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The server and the page recorder are set up once; init only clears what the previous
        // test left in them.
        QVERIFY(m_server.start());
        m_pages.install();
    }

    void init()
    {
        // The limit of 3000 ms lies well above the longest scripted delay of 900 ms, so no search
        // in these tests runs into it.
        configureApiFor(m_server, std::chrono::milliseconds(3000));
        m_server.clearRequests();
        m_pages.clear();
    }

    void onlySpacesShowThePromptAndSendNothing()
    {
        BuscarScreenState buscar;
        QCOMPARE(buscar.status(), BuscarScreenState::Status::Prompt);
        buscar.setText(QStringLiteral("   "));
        QCOMPARE(buscar.status(), BuscarScreenState::Status::Prompt);
        QCOMPARE(buscar.query(), QString());
        // Gives a request sent by mistake time to arrive; without the wait the check below would
        // pass too early.
        QTest::qWait(50);
        QVERIFY(m_server.requests().isEmpty());
    }

    void onlyTheNewestSearchIsShownWhateverOrderTheAnswersCome()
    {
        BuscarScreenState buscar;
        // The earlier answers come last.
        m_server.enqueue({answer({"Cattleya de a"}, 900), answer({"Cattleya de ca"}, 450), answer({"Catasetum"})});
        int sent = 0;
        for (const QString &text : {QStringLiteral("c"), QStringLiteral("ca"), QStringLiteral("cat")}) {
            buscar.setText(text);
            // The state changes within setText itself, before any answer can have come.
            QCOMPARE(buscar.status(), BuscarScreenState::Status::Pending);
            // One request at a time reaches the server, so each gets the answer scripted for it.
            ++sent;
            QTRY_COMPARE(m_server.requests().size(), sent);
        }
        QCOMPARE(targets(), QList<QByteArray>({"/api/buscar_global.php?q=c", "/api/buscar_global.php?q=ca",
                                               "/api/buscar_global.php?q=cat"}));
        // The third answer has no delay and arrives first, while the other two are still held back
        // for 450 and 900 ms.
        QTRY_COMPARE(buscar.status(), BuscarScreenState::Status::Results);
        QCOMPARE(titulos(*buscar.results()), QStringList({"Catasetum"}));
        // The wait exceeds the longest delay of 900 ms. A late answer that was wrongly accepted
        // would have replaced the rows by now.
        QTest::qWait(1200); // both earlier answers have arrived by now
        QCOMPARE(buscar.status(), BuscarScreenState::Status::Results);
        QCOMPARE(titulos(*buscar.results()), QStringList({"Catasetum"}));
        QCOMPARE(buscar.query(), QStringLiteral("cat"));
    }

    void aTrimmedTextIsAnsweredFromTheCache()
    {
        BuscarScreenState buscar;
        m_server.enqueue(answer({"Orquídeas de mayo"}));
        buscar.setText(QStringLiteral("  mayo "));
        // The query is the trimmed text, and it is also what goes into the address.
        QCOMPARE(buscar.query(), QStringLiteral("mayo"));
        QTRY_COMPARE(buscar.status(), BuscarScreenState::Status::Results);
        // The text differs from the one before, but the query is the same. Only one answer was
        // queued, so the results must come from the first search.
        buscar.setText(QStringLiteral("mayo"));
        QTRY_COMPARE(buscar.status(), BuscarScreenState::Status::Results);
        QCOMPARE(titulos(*buscar.results()), QStringList({"Orquídeas de mayo"}));
        // A single target proves that the second text sent nothing.
        QCOMPARE(targets(), QList<QByteArray>({"/api/buscar_global.php?q=mayo"}));
    }

    void failuresAndEmptyAnswersUntilTheTextChanges()
    {
        BuscarScreenState buscar;
        // One answer for each text below: a failure, an empty list and a result. Each state must
        // give way to the next as soon as the text changes.
        m_server.enqueue({ScriptedResponse::json(500, R"({"error": "Fallo interno"})"), answer({}),
                          answer({"Laelia"})});
        buscar.setText(QStringLiteral("la"));
        QTRY_COMPARE(buscar.status(), BuscarScreenState::Status::Failed);
        QCOMPARE(buscar.error(), QStringLiteral("Fallo interno"));
        buscar.setText(QStringLiteral("lae"));
        QTRY_COMPARE(buscar.status(), BuscarScreenState::Status::Empty);
        buscar.setText(QStringLiteral("laelia"));
        QTRY_COMPARE(buscar.status(), BuscarScreenState::Status::Results);
        // The rows made by resultsJson are exhibitions, which get the calendar icon.
        QCOMPARE(buscar.results()->get(0).value("icono").toString(), QStringLiteral("calendar"));
    }

    void resetGoesBackToThePromptAndDropsASearchStillRunning()
    {
        BuscarScreenState buscar;
        // Both spies are connected before the reset, since a signal sent earlier would not be
        // counted.
        QSignalSpy released(&buscar, &BuscarScreenState::focusReleased);
        QSignalSpy focused(&buscar, &BuscarScreenState::focusRequested);
        m_server.enqueue(answer({"Vanda"}, 200));
        buscar.setText(QStringLiteral("vanda"));
        // Called while the answer is still held back for 200 ms, so the search is certain to be
        // running.
        buscar.resetToSearchHome();
        QCOMPARE(buscar.text(), QString());
        QCOMPARE(buscar.status(), BuscarScreenState::Status::Prompt);
        QCOMPARE(released.size(), 1);
        // Twice the delay of the answer, so it would have arrived and replaced the prompt if the
        // search had not been dropped.
        QTest::qWait(400);
        QCOMPARE(buscar.status(), BuscarScreenState::Status::Prompt);
        buscar.focusSearchField();
        QCOMPARE(focused.size(), 1);
    }

    // An empty page name means that nothing may open. An exhibition needs a whole id, a title and
    // a subtitle, while an entry needs only its id.
    void whatAResultOpens_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QVariantMap>("properties");
        const QVariantMap evento{{"id", 4}, {"titulo", "Expo"}, {"subtitulo", "Quito"}};
        QTest::newRow("exhibition") << QByteArray(R"({"tipo": "evento", "id": 4, "titulo": "Expo", "subtitulo": "Quito"})")
                                    << "EventoDetailScreen" << evento;
        // The id is accepted as text too, but it must reach the page as a number, like in the row
        // above.
        QTest::newRow("exhibition, id as text")
            << QByteArray(R"({"tipo": "evento", "id": "4", "titulo": "Expo", "subtitulo": "Quito"})")
            << "EventoDetailScreen" << evento;
        QTest::newRow("exhibition without subtitle")
            << QByteArray(R"({"tipo": "evento", "id": 4, "titulo": "Expo"})") << "" << QVariantMap();
        QTest::newRow("exhibition with a null title")
            << QByteArray(R"({"tipo": "evento", "id": 4, "titulo": null, "subtitulo": "Quito"})") << ""
            << QVariantMap();
        // A fraction makes the id invalid; it isn't cut to 4.
        QTest::newRow("exhibition, id 4.5")
            << QByteArray(R"({"tipo": "evento", "id": 4.5, "titulo": "Expo", "subtitulo": "Quito"})") << ""
            << QVariantMap();
        QTest::newRow("entry") << QByteArray(R"({"tipo": "orquidea", "id": 9, "titulo": "Vanda"})")
                               << "OrquideaCargaScreen" << QVariantMap{{"orquideaId", 9}};
        QTest::newRow("entry without id") << QByteArray(R"({"tipo": "orquidea", "titulo": "Vanda"})") << ""
                                          << QVariantMap();
        // The id is 2^32, above the largest int of 2147483647. Cut to 32 bits it would become 0
        // and open the wrong entry.
        QTest::newRow("entry beyond a QML int")
            << QByteArray(R"({"tipo": "orquidea", "id": 4294967296})") << "" << QVariantMap();
        QTest::newRow("another kind") << QByteArray(R"({"tipo": "noticia", "id": 3, "titulo": "x", "subtitulo": "y"})")
                                      << "" << QVariantMap();
    }

    void whatAResultOpens()
    {
        QFETCH(QByteArray, result);
        QFETCH(QString, page);
        QFETCH(QVariantMap, properties);
        BuscarScreenState buscar;
        // A result that opens nothing is no error either, so the text is empty for every row.
        QCOMPARE(runVoid(buscar.openResultFlow(object(result.constData()))), QString());
        if (page.isEmpty()) {
            QVERIFY(m_pages.pushes.isEmpty());
            return;
        }
        QCOMPARE(m_pages.pushes.size(), 1);
        QCOMPARE(m_pages.pushes[0].first, page);
        QCOMPARE(m_pages.pushes[0].second, properties);
        // Comparing the maps isn't enough, because QVariant treats an int 4 and a double 4.0 as
        // equal. Pages for entries have no "id", and then both sides are invalid and match.
        QCOMPARE(m_pages.pushes[0].second.value("id").typeId(), properties.value("id").typeId());
    }

    void rowsShowTextsAndTheirIcon()
    {
        // A kind other than an exhibition gets the flower, a number as title is shown as its
        // digits, and a missing subtitle becomes empty text.
        const QJsonObject other = BuscarRules::rowOf(object(R"({"tipo": "noticia", "id": 3, "titulo": 12})"));
        QCOMPARE(other.value("icono").toString(), QStringLiteral("flower"));
        QCOMPARE(other.value("titulo").toString(), QStringLiteral("12"));
        QCOMPARE(other.value("subtitulo").toString(), QString());
        // An exhibition and an entry of the same number are two rows.
        QVERIFY(BuscarRules::rowOf(object(R"({"tipo": "evento", "id": 3})")).value("id") !=
                BuscarRules::rowOf(object(R"({"tipo": "orquidea", "id": 3})")).value("id"));
    }

    void clickingARowOpensItsResult()
    {
        BuscarScreenState buscar;
        // Both results have the id 3, so opening the right one depends on the row and its kind,
        // not on the number alone.
        m_server.enqueue(ScriptedResponse::json(200, R"({"items": [{"tipo": "evento", "id": 3, "titulo": "Expo",
            "subtitulo": "Loja"}, {"tipo": "orquidea", "id": 3, "titulo": "Vanda", "subtitulo": "x"}]})"));
        buscar.setText(QStringLiteral("a"));
        QTRY_COMPARE(buscar.status(), BuscarScreenState::Status::Results);
        QCOMPARE(buscar.results()->count(), 2);
        // Rows count from 0, so this is the entry and not the exhibition.
        buscar.openResult(1);
        buscar.openResult(2); // no such row
        QTRY_COMPARE(m_pages.pushes.size(), 1);
        QCOMPARE(m_pages.pushes[0].first, QStringLiteral("OrquideaCargaScreen"));
        QCOMPARE(m_pages.pushes[0].second.value("orquideaId").toInt(), 3);
        QCOMPARE(buscar.text(), QStringLiteral("a")); // the search stays as it was
    }

    void theEntryPageLoadsTheRecordOrShowsTheFailure()
    {
        // The first answer belongs to the entry that is found, the second to the missing one. A
        // second request from the first page would take the 404 away from the other.
        m_server.enqueue({ScriptedResponse::json(200, R"({"id": 9, "genero": "Vanda", "premios": []})"),
                          ScriptedResponse::json(404, R"({"error": "Orquídea no encontrada"})")});
        OrquideaCargaScreenState found;
        found.setOrquideaId(9);
        // Connected before load, so the signal can't be missed.
        QSignalSpy arrived(&found, &OrquideaCargaScreenState::arrived);
        found.load();
        // The record counts as waiting as soon as load returns, before the answer is in.
        QVERIFY(found.record()->waiting());
        QVERIFY(arrived.wait());
        QCOMPARE(found.orquidea().value("genero").toString(), QStringLiteral("Vanda"));
        found.load(); // only once
        // Leaves time for a second request to show up before the targets are compared.
        QTest::qWait(50);
        QCOMPARE(targets(), QList<QByteArray>({"/api/orquidea_info.php?id=9"}));

        OrquideaCargaScreenState missing;
        missing.setOrquideaId(10);
        missing.load();
        // The failure is shown on the record with the server's own message.
        QTRY_VERIFY(missing.record()->failed());
        QCOMPARE(missing.record()->error(), QStringLiteral("Orquídea no encontrada"));
    }
};

// Unlike the guiless variant, this creates a GUI application when the test is linked with Qt's GUI
// modules.
QTEST_MAIN(TestBuscarScreen)
#include "tst_buscar_screen.moc"
