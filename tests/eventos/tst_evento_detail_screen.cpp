// The exhibition page's state against the scripted test server: the entries it loads and reloads, the
// pages it opens and how it takes their results, the deletions with their questions and messages,
// and the edit that closes the page.

#include "support/scripted_pages.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "eventos/evento_detail_screen.h"
#include "navigation/dialogs.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// The first entry has each field the list shows. The second has an empty genus, a blank species
// and no owner, so it gives an empty title and has to be named by its id when it is deleted.
const QByteArray orquideasJson = R"({"items": [
    {"id": 10, "genero": "Cattleya", "especie": "trianae", "propietario_nombre": "Ana", "numero_registro": "R-7"},
    {"id": 11, "genero": "", "especie": " "}]})";

ScriptedResponse ok(const QByteArray &json)
{
    return ScriptedResponse::json(200, json);
}

} // namespace

// The tests share one scripted server and one recorder of pages and dialogs, both emptied by init.
// Replies are used in the order they were queued, so a test queues them before the step that sends
// the request. pageResult and dialogAnswer are likewise set before the page or question they
// answer is opened.
class TestEventoDetailScreen : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    ScriptedPages m_pages;

    // Gives each recorded request as method and path, in the order sent, so a test can compare the
    // whole exchange at once. Cutting five characters turns "/api/orquideas/10" into
    // "orquideas/10".
    QStringList targets() const
    {
        QStringList list;
        for (const auto &request : m_server.requests()) {
            list.append(QString::fromUtf8(request.method + ' ' + request.target.mid(5))); // without "/api/"
        }
        return list;
    }

    // Gives an empty text when no notice is showing, so a message that is no longer on show does
    // not count.
    static QString notice()
    {
        return Notifier::instance()->showing() ? Notifier::instance()->message() : QString();
    }

    /// The page of exhibition 1 with its two entries loaded.
    std::unique_ptr<EventoDetailScreenState> page(const QString &subtitulo = QStringLiteral("2023-03-01"))
    {
        // The reply is queued before setEventoId, because setting the id is what starts the load.
        m_server.enqueue(ok(orquideasJson));
        auto state = std::make_unique<EventoDetailScreenState>();
        state->setTitulo(QStringLiteral("Expo Otoño"));
        state->setSubtitulo(subtitulo);
        state->setEventoId(1);
        // The Qt Test check macros return without a value on failure, so they can't be used in a
        // function that returns a pointer. A load that does not finish in time gives null instead,
        // and the callers check for it.
        if (!QTest::qWaitFor([&] { return state->orquideas()->hasValue(); })) {
            return nullptr;
        }
        return state;
    }

    // Waits until the list is no longer loading. A request seen by the server does not yet mean
    // that the rows were replaced, so tests call this before they count rows after a reload.
    void settle(EventoDetailScreenState &state)
    {
        QTRY_VERIFY(!state.orquideas()->busy());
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
        // Without this, a list kept from an earlier test could answer the next load. No request
        // would then be recorded, and the queued reply would be left over for a later call.
        Api::invalidateAllDataCaches();
        m_server.clearRequests();
        m_pages.clear();
        Notifier::instance()->dismiss();
    }

    void loadsTheEntriesWithNameAndOwner()
    {
        auto state = page();
        QVERIFY(state);
        QCOMPARE(targets(), QStringList({"GET orquideas_list_by_event.php?evento_id=1"}));
        const JsonListModel *rows = state->orquideaRows();
        QCOMPARE(rows->count(), 2);
        // Genus and species are joined with one space. The second entry, where both are blank,
        // gives an empty title and not a lone space.
        QCOMPARE(rows->get(0).value("title").toString(), QStringLiteral("Cattleya trianae"));
        QCOMPARE(rows->get(0).value("subtitle").toString(), QStringLiteral("Ana")); // the owner alone
        QCOMPARE(rows->get(1).value("title").toString(), QString());
        QCOMPARE(rows->get(1).value("subtitle").toString(), QString());
        QVERIFY(state->showSubtitulo());
        // A subtitle of spaces alone counts as none.
        state->setSubtitulo(QStringLiteral("  "));
        QVERIFY(!state->showSubtitulo());
    }

    void aFailedLoadShowsItsText()
    {
        m_server.enqueue(ScriptedResponse::json(500, ""));
        EventoDetailScreenState state;
        state.setEventoId(4);
        // The load is under way as soon as the id is set, before the event loop has run.
        QVERIFY(state.orquideas()->waiting());
        QTRY_VERIFY(state.orquideas()->failed());
        QCOMPARE(state.orquideas()->error(),
                 QStringLiteral("Error del servidor. Intenta nuevamente en unos minutos."));
    }

    // An entry's page: a deletion there reloads the list; an edit there comes back as the edited record,
    // which takes its row's place without asking the server; leaving without either changes nothing.
    void takesTheEntryPagesResult()
    {
        auto state = page();
        QVERIFY(state);
        m_server.clearRequests();

        // An empty result is what a page gives when it is left without a deletion or an edit.
        m_pages.pageResult = QVariant();
        state->openOrquidea(0);
        QTRY_COMPARE(m_pages.pushes.size(), 1);
        // Nothing signals that a request was not sent, so the test gives an unwanted one a moment
        // to show up before it checks that there are none.
        QTest::qWait(20);
        QCOMPARE(m_pages.pushes.last().first, QStringLiteral("OrquideaDetailScreen"));
        QCOMPARE(m_pages.pushes.last().second.value("orquidea").toMap().value("id").toInt(), 10);
        QCOMPARE(m_server.requests().size(), 0);

        // The id matches the row to replace. The record has no species, and the title becomes
        // "Laelia", not "Laelia trianae": the edited record replaces the stored one whole and is
        // not merged into it.
        QVariantMap edited{{"id", 10}, {"genero", "Laelia"}, {"propietario_nombre", "Bea"}};
        m_pages.pageResult = PageResult::savedVariant(edited);
        state->openOrquidea(0);
        QTRY_COMPARE(state->orquideaRows()->get(0).value("title").toString(), QStringLiteral("Laelia"));
        QCOMPARE(state->orquideaRows()->get(0).value("subtitle").toString(), QStringLiteral("Bea"));
        QCOMPARE(state->orquideaRows()->count(), 2);
        QCOMPARE(m_server.requests().size(), 0);
        // The next opening hands the page the edited record.
        m_pages.pageResult = QVariant();
        state->openOrquidea(0);
        QTRY_COMPARE(m_pages.pushes.size(), 3);
        QCOMPARE(m_pages.pushes.last().second.value("orquidea").toMap().value("genero").toString(),
                 QStringLiteral("Laelia"));

        // True is the result for a deleted entry. The list the server then sends has only entry
        // 11, so the count of one below shows that the rows come from the reload.
        m_pages.pageResult = true;
        m_server.enqueue(ok(R"({"items": [{"id": 11}]})"));
        state->openOrquidea(0);
        // Waits for the request first and for the end of loading second. Checking only the loading
        // state could pass before the reload has begun.
        QTRY_COMPARE(targets(), QStringList({"GET orquideas_list_by_event.php?evento_id=1"}));
        settle(*state);
        QCOMPARE(state->orquideaRows()->count(), 1);
    }

    void addsAnEntryToThisExhibition()
    {
        auto state = page();
        QVERIFY(state);
        m_server.clearRequests();
        // False means the form was left without saving, so the list is not asked for again.
        m_pages.pageResult = false;
        QCOMPARE(runVoid(state->addOrquideaFlow()), QString());
        QCOMPARE(m_pages.pushes.last().first, QStringLiteral("OrquideaFormStepperScreen"));
        // The form gets the exhibition's id and nothing else, which is what ties the new entry to
        // this exhibition.
        QCOMPARE(m_pages.pushes.last().second, QVariantMap({{"eventoId", qint64(1)}}));
        QCOMPARE(m_server.requests().size(), 0);

        m_pages.pageResult = true;
        m_server.enqueue(ok(orquideasJson));
        QCOMPARE(runVoid(state->addOrquideaFlow()), QString());
        settle(*state);
        QCOMPARE(targets(), QStringList({"GET orquideas_list_by_event.php?evento_id=1"}));
    }

    void deletingAnEntryAsksByNameAndReloads()
    {
        auto state = page();
        QVERIFY(state);
        m_server.clearRequests();
        m_pages.dialogAnswer = QVariant(); // closed by clicking outside
        // Takes a row number, and row 1 is entry 11. The flow called further down takes the record
        // itself.
        state->deleteOrquidea(1);
        QTRY_COMPARE(m_pages.dialogs.size(), 1);
        QCOMPARE(m_pages.dialogs[0].value("title").toString(), QStringLiteral("Eliminar orquidea"));
        // No name parts: the question names the entry by its id.
        QCOMPARE(m_pages.dialogs[0].value("message").toString(),
                 QStringLiteral("Se eliminaran tambien sus premios y fotos.\n\nOrquidea #11"));
        QTest::qWait(20);
        QCOMPARE(m_server.requests().size(), 0);

        m_pages.dialogAnswer = true;
        // Two failures are needed for one deletion: when the POST fails, a DELETE on the entry's
        // own address is tried. The error is shown only after both have failed.
        m_server.enqueue({ScriptedResponse::json(500, ""), ScriptedResponse::json(500, "")});
        // The flow ends normally even though the server refused. It reports the failure itself
        // through a notice, so runVoid has no error to give back.
        QCOMPARE(runVoid(state->deleteOrquideaFlow(QJsonObject{{"id", 10}, {"genero", "Cattleya"}})), QString());
        QCOMPARE(m_pages.dialogs.last().value("message").toString(),
                 QStringLiteral("Se eliminaran tambien sus premios y fotos.\n\nCattleya"));
        QCOMPARE(notice(),
                 QStringLiteral("Error al eliminar orquidea: Error del servidor. Intenta nuevamente en unos minutos."));
        QCOMPARE(targets(), QStringList({"POST orquideas_delete.php", "DELETE orquideas/10"}));

        m_server.clearRequests();
        // The first reply answers the POST, which now succeeds, so no DELETE follows. The second
        // answers the reload.
        m_server.enqueue({ok("{}"), ok(R"({"items": [{"id": 11}]})")});
        QCOMPARE(runVoid(state->deleteOrquideaFlow(QJsonObject{{"id", 10}})), QString());
        QCOMPARE(notice(), QStringLiteral("Orquidea eliminada"));
        settle(*state);
        QCOMPARE(targets(),
                 QStringList({"POST orquideas_delete.php", "GET orquideas_list_by_event.php?evento_id=1"}));
        QCOMPARE(state->orquideaRows()->count(), 1);
    }

    void deletingTheExhibitionClosesThePage()
    {
        auto state = page();
        QVERIFY(state);
        m_server.clearRequests();
        // Placed before the first attempt, so the spy counts closings over all three: a refusal
        // and a failure must leave it at 0, and only the success brings it to 1.
        QSignalSpy closes(Navigator::instance(), &Navigator::closeRequested);
        m_pages.dialogAnswer = false;
        QCOMPARE(runVoid(state->deleteEventoFlow()), QString());
        QCOMPARE(m_pages.dialogs.last().value("title").toString(), QStringLiteral("Eliminar evento"));
        QCOMPARE(m_pages.dialogs.last().value("message").toString(),
                 QStringLiteral("Se eliminaran tambien sus orquideas, premios y fotos. Esta accion no se puede "
                                "deshacer."));
        QCOMPARE(m_server.requests().size(), 0);

        m_pages.dialogAnswer = true;
        // Two failures are queued, as for an entry, so that a second attempt after the failed POST
        // also gets an error.
        m_server.enqueue({ScriptedResponse::json(500, ""), ScriptedResponse::json(500, "")});
        QCOMPARE(runVoid(state->deleteEventoFlow()), QString());
        QCOMPARE(notice(),
                 QStringLiteral("Error al eliminar evento: Error del servidor. Intenta nuevamente en unos minutos."));
        QCOMPARE(closes.size(), 0);

        m_server.enqueue(ok("{}"));
        QCOMPARE(runVoid(state->deleteEventoFlow()), QString());
        QCOMPARE(targets().last(), QStringLiteral("POST eventos_delete.php"));
        QCOMPARE(closes.size(), 1);
        // The request to close names this page's state as its sender and carries true, the result
        // that tells the page below that something changed.
        QCOMPARE(closes[0][0].value<QObject *>(), state.get());
        QCOMPARE(closes[0][1], QVariant(true));
        // The notice must outlive the page. Destroying the state before reading it shows that the
        // text belongs to the shared Notifier and not to the closed page.
        state.reset();
        QCOMPARE(notice(), QStringLiteral("Evento eliminado"));
    }

    // The form starts from the stored exhibition, place included, so that saving does not wipe the place
    // the search result does not carry; an exhibition the list lacks starts from the title and subtitle.
    void editingOpensTheFormWithTheStoredExhibitionAndClosesAfterASave()
    {
        auto state = page(QStringLiteral("Quito"));
        QVERIFY(state);
        QSignalSpy closes(Navigator::instance(), &Navigator::closeRequested);
        m_pages.pageResult = false;
        // Another exhibition comes first in the list, so the right one is found only by matching
        // the id, not by taking the first item.
        m_server.enqueue(
            ok(R"({"items": [{"id": 2, "nombre": "Otra"}, {"id": 1, "nombre": "Expo Otoño", "fecha": "2023-03-01", "lugar": "Quito"}]})"));
        QCOMPARE(runVoid(state->editEventoFlow()), QString());
        QCOMPARE(m_pages.pushes.size(), 1);
        QCOMPARE(m_pages.pushes.last().first, QStringLiteral("EventoFormScreen"));
        QCOMPARE(m_pages.pushes.last().second,
                 QVariantMap({{"eventoId", qint64(1)}, {"nombre", "Expo Otoño"}, {"fecha", "2023-03-01"},
                              {"lugar", "Quito"}}));
        QCOMPARE(closes.size(), 0);

        // Makes the second edit ask for the list again. With the earlier list still cached,
        // exhibition 1 would be found there and the empty reply would go unused.
        Api::invalidateAllDataCaches();
        m_pages.pageResult = true;
        m_server.enqueue(ok(R"({"items": []})"));
        QCOMPARE(runVoid(state->editEventoFlow()), QString());
        // The subtitle is handed over as the date just as it stands, here "Quito", and no place is
        // passed at all.
        QCOMPARE(m_pages.pushes.last().second,
                 QVariantMap({{"eventoId", qint64(1)}, {"nombre", "Expo Otoño"}, {"fecha", "Quito"}}));
        QCOMPARE(closes.size(), 1);
        QCOMPARE(closes[0][1], QVariant(true));

        // The exhibition cannot be read: the form does not open, and the reason shows.
        Api::invalidateAllDataCaches();
        // The two edits above have already opened the form, so the check compares with the count
        // so far and not with zero.
        const qsizetype pushes = m_pages.pushes.size();
        m_server.enqueue(ScriptedResponse::json(500, ""));
        QCOMPARE(runVoid(state->editEventoFlow()), QString());
        QCOMPARE(m_pages.pushes.size(), pushes);
        QCOMPARE(notice(), QStringLiteral("Error del servidor. Intenta nuevamente en unos minutos."));
    }
};

// Only a QCoreApplication is created: the tests need its event loop but no window system.
QTEST_GUILESS_MAIN(TestEventoDetailScreen)
#include "tst_evento_detail_screen.moc"
