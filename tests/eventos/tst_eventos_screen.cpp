/*
 * Drives EventosScreenState from years to exhibitions to entries to photos, with a local server
 * giving scripted answers and scripted pages standing in for forms and dialogs. A test queues its
 * answers in the order the state will ask for them, calls the state as the screen would, then
 * compares levels, row texts, notices and the requests the server recorded. Two helpers bring a
 * fresh state to the exhibition or entry level, after two or three requests, so later checks skip
 * that many. Server, pages and notifier are shared by the whole class and put back to a known
 * start before each test. Loads finish in the event loop, so results are waited for, not read
 * straight after the call.
 */
#include "support/scripted_pages.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "navigation/notifier.h"
#include "eventos/eventos_screen.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

using Level = EventosScreenState::Level;

// Two dated 2023, one dated 2024 and one without a date, which belongs to no year. Record 3 has a
// time after its date and a blank place. Tests rely on record 1 being the first row of 2023.
const QByteArray eventosJson = R"({"items": [
    {"id": 1, "nombre": "Expo Otoño", "fecha": "2023-03-01", "lugar": "Quito"},
    {"id": 2, "nombre": "Expo 2024", "fecha": "2024-05-10"},
    {"id": 3, "nombre": "Feria", "fecha": "2023-11-20 09:00:00", "lugar": " "},
    {"id": 4, "nombre": "Sin fecha", "fecha": null}]})";

// Entry 10 has every part its title and subtitle use; entry 11 has an empty genus, a blank species
// and no owner or number, to show what remains when there is nothing to print.
const QByteArray orquideasJson = R"({"items": [
    {"id": 10, "genero": "Cattleya", "especie": "trianae", "clon": "'Alba'", "propietario_nombre": "Ana",
     "numero_registro": "R-7"},
    {"id": 11, "genero": "", "especie": " "}]})";

// Builds a photo list answer with consecutive ids: fotosJson(2, 200) gives ids 200 and 201 with
// files f0.jpg and f1.jpg. A count of 0 skips the loop and gives an empty items array, which is
// still a valid answer.
QByteArray fotosJson(int count, int firstId = 100)
{
    QByteArray json = "{\"items\": [";
    for (int i = 0; i < count; ++i) {
        // The comma goes before every item but the first, so none trails. One operand has to be a
        // QByteArray, because two plain C strings cannot be added.
        json += (i ? "," : "") + QByteArray("{\"id\": ") + QByteArray::number(firstId + i) +
                ", \"file_path\": \"f" + QByteArray::number(i) + ".jpg\"}";
    }
    return json + "]}";
}

ScriptedResponse ok(const QByteArray &json)
{
    return ScriptedResponse::json(200, json);
}

} // namespace

// Qt Test runs the private slots on one instance: initTestCase() once, then init() before each
// test. Anything left in the members would otherwise carry over to the next test.
class TestEventosScreen : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    /// A page answering "saved" drops the response caches first, as the form's own save would.
    ScriptedPages m_pages;

    // The recorded requests as "METHOD target", oldest first, counted from the last
    // clearRequests(). "/api/" is five characters, so a GET of "/api/eventos_list.php" becomes
    // "GET eventos_list.php".
    QStringList targets() const
    {
        QStringList list;
        for (const auto &request : m_server.requests()) {
            list.append(QString::fromUtf8(request.method + ' ' + request.target.mid(5))); // without "/api/"
        }
        return list;
    }

    // Empty unless a notice is on show, so the text of a dismissed one cannot pass for a new one.
    static QString notice()
    {
        return Notifier::instance()->showing() ? Notifier::instance()->message() : QString();
    }

    /// A state at the level of the first 2023 exhibition ("Expo Otoño", id 1), with its entries loaded.
    std::unique_ptr<EventosScreenState> atEvento()
    {
        // Both answers are queued before the state exists, because constructing it already starts
        // the first load; the second answer is for openEvento().
        m_server.enqueue({ok(eventosJson), ok(orquideasJson)});
        auto state = std::make_unique<EventosScreenState>();
        // The QTRY macros leave with a bare return, which a function with a result cannot have. A
        // timeout therefore gives null, and callers must check it with QVERIFY before using the
        // state.
        if (!QTest::qWaitFor([&] { return state->eventos()->hasValue(); })) {
            return nullptr;
        }
        state->selectYear(2023);
        // The argument is a row within the selected year, not an id, so the year has to be chosen
        // first: row 0 of 2023 is record 1, row 0 of 2024 is record 2.
        state->openEvento(0);
        if (!QTest::qWaitFor([&] { return state->orquideas()->hasValue(); })) {
            return nullptr;
        }
        return state;
    }

    /// The same, with the first entry (id 10) open and `photos` photos loaded.
    std::unique_ptr<EventosScreenState> atOrquidea(int photos)
    {
        auto state = atEvento();
        if (!state) {
            return nullptr;
        }
        m_server.enqueue(ok(fotosJson(photos)));
        state->openOrquidea(0);
        // openOrquidea() sets loading before it returns, so this cannot succeed before the request
        // has been answered.
        if (!QTest::qWaitFor([&] { return !state->fotos()->loading(); })) {
            return nullptr;
        }
        return state;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, which could do nothing without the
        // server.
        QVERIFY(m_server.start());
        m_pages.install();
    }

    void init()
    {
        configureApiFor(m_server, std::chrono::milliseconds(2000));
        Api::clearBearer();
        // Tests address requests by position, so the record has to start empty: index 0 is the
        // first request of the test itself.
        m_server.clearRequests();
        m_pages.clear();
        Notifier::instance()->dismiss();
    }

    void browsesTheLevelsAndGoesBackOneAtATime()
    {
        auto state = atEvento();
        QVERIFY(state);
        // Choosing a year sends nothing: the years and their exhibitions come from the list
        // already loaded.
        QCOMPARE(targets(),
                 QStringList({"GET eventos_list.php", "GET orquideas_list_by_event.php?evento_id=1"}));
        // Four records give two years, newest first: 2024 with record 2, and 2023 with records 1
        // and 3. The undated record 4 is in neither count.
        QCOMPARE(state->years().size(), 2);
        QCOMPARE(state->years()[0].toMap().value("year").toInt(), 2024);
        QCOMPARE(state->years()[0].toMap().value("countLabel").toString(), QStringLiteral("1 eventos"));
        QCOMPARE(state->years()[1].toMap().value("countLabel").toString(), QStringLiteral("2 eventos"));
        QCOMPARE(state->level(), Level::Evento);
        QCOMPARE(state->selectedEvento().value("headerLine").toString(),
                 QStringLiteral("Quito • 2023-03-01"));

        const JsonListModel *rows = state->orquideaRows();
        QCOMPARE(rows->count(), 2);
        QCOMPARE(rows->get(0).value("title").toString(), QStringLiteral("Cattleya trianae 'Alba'"));
        QCOMPARE(rows->get(0).value("subtitle").toString(), QStringLiteral("Ana · Registro: R-7"));
        // Blank and absent parts must leave no stray spaces, separators or labels behind.
        QCOMPARE(rows->get(1).value("title").toString(), QString());
        QCOMPARE(rows->get(1).value("subtitle").toString(), QString());

        m_server.enqueue(ok(fotosJson(13)));
        state->openOrquidea(0);
        QCOMPARE(state->level(), Level::Orquidea);
        FotoGridState *fotos = state->fotos();
        QVERIFY(fotos->loading());
        QTRY_VERIFY(!fotos->loading());
        QCOMPARE(targets().last(), QStringLiteral("GET orquidea_fotos_list.php?orquidea_id=10"));
        // Of 13 photos the grid shows 12 at first, and the button names the rest: 13 - 12 = 1.
        QCOMPARE(fotos->fotos()->count(), 12);
        QCOMPARE(fotos->loadMoreLabel(), QStringLiteral("Cargar mas (1)"));
        // The server sends just "f0.jpg"; the folder and the server's address are added on this
        // side.
        QVERIFY(fotos->fotos()->get(0).value("url").toString().endsWith("/uploads/orquideas/f0.jpg"));
        QVERIFY(fotos->canUpload());
        fotos->openFoto(0); // the grid's viewer gets the entry's name and id
        QCOMPARE(m_pages.pushes.last().first, QStringLiteral("OrquideaFotoViewerScreen"));
        QCOMPARE(m_pages.pushes.last().second.value("title").toString(),
                 QStringLiteral("Cattleya trianae 'Alba'"));
        QCOMPARE(m_pages.pushes.last().second.value("orquideaId").toLongLong(), 10);
        const QVariantMap header = state->selectedOrquidea();
        QCOMPARE(header.value("ownerLine").toString(), QStringLiteral("Propietario: Ana"));
        QCOMPARE(header.value("pills").toStringList(), QStringList({"Propietario: Ana", "Registro: R-7"}));

        // Back: entry → exhibition (entry list reloaded from the cache) → year → years → let through.
        const qsizetype before = m_server.requests().size();
        QVERIFY(state->handleBack());
        QCOMPARE(state->level(), Level::Evento);
        // The pointer was taken while the entry was open, so closing has to empty the grid and
        // leave the object itself alive.
        QCOMPARE(fotos->totalCount(), 0);
        QVERIFY(!fotos->canUpload());
        // Requests are counted once the reload has settled; any earlier, one still on its way
        // would be missed.
        QTRY_VERIFY(!state->orquideas()->busy());
        QCOMPARE(m_server.requests().size(), before);
        QVERIFY(state->handleBack());
        QCOMPARE(state->level(), Level::YearEventos);
        QCOMPARE(state->yearEventos().size(), 2);
        QVERIFY(state->handleBack());
        QCOMPARE(state->level(), Level::Years);
        // False tells the caller that there was no level left to close here.
        QVERIFY(!state->handleBack());
    }

    // Jumps from the deepest level straight to the years. Unlike handleBack(), which reloads the
    // entry list on the way, it must drop entries and photos without starting a load.
    void resetToRootLoadsNothing()
    {
        auto state = atOrquidea(3);
        QVERIFY(state);
        const qsizetype before = m_server.requests().size();
        state->resetToRoot();
        QCOMPARE(state->level(), Level::Years);
        QCOMPARE(state->fotos()->totalCount(), 0);
        QCOMPARE(state->orquideaRows()->count(), 0);
        QVERIFY(state->orquideas()->idle());
        // A request that should not happen gives nothing to wait for, so the event loop runs a
        // little while to let a stray one reach the server.
        QTest::qWait(50);
        QCOMPARE(m_server.requests().size(), before);
    }

    void failuresShowTheirMessage()
    {
        // The body is not JSON, so the message has to come from the status code.
        m_server.enqueue(ScriptedResponse::json(500, "oops"));
        EventosScreenState state;
        // Checked with no event loop in between: the load starts in the constructor.
        QVERIFY(state.eventos()->waiting());
        QTRY_VERIFY(state.eventos()->failed());
        QCOMPARE(state.eventos()->error(),
                 QStringLiteral("Error del servidor. Intenta nuevamente en unos minutos."));
        QVERIFY(state.years().isEmpty());
    }

    // A failed photo load ends the loading state with an empty grid and leaves the entry open.
    void photosThatFailToLoadCountAsNone()
    {
        auto state = atEvento();
        QVERIFY(state);
        m_server.enqueue(ScriptedResponse::json(500, "{}"));
        state->openOrquidea(0);
        QTRY_VERIFY(!state->fotos()->loading());
        QCOMPARE(state->fotos()->totalCount(), 0);
        QCOMPARE(state->level(), Level::Orquidea);
    }

    // Year 2024 holds record 2 alone, so once the reloaded list lacks it, the selected year no
    // longer exists and the state has to fall back to the years.
    void deletingTheOnlyExhibitionOfAYearReturnsToTheYears()
    {
        m_server.enqueue({ok(eventosJson), ok(R"({"items": []})")});
        EventosScreenState state;
        QTRY_VERIFY(state.eventos()->hasValue());
        state.selectYear(2024);
        state.openEvento(0);
        QTRY_VERIFY(state.orquideas()->hasValue());

        m_pages.dialogAnswer = true;
        // The first answer is for the deletion, the second for the reload that follows it.
        m_server.enqueue({ok("{}"), ok(R"({"items": [{"id": 1, "nombre": "A", "fecha": "2023-03-01"}]})")});
        QCOMPARE(runVoid(state.deleteSelectedEventoFlow()), QString());
        QCOMPARE(m_pages.dialogs.size(), 1);
        QCOMPARE(m_pages.dialogs[0].value("dialog").toString(), QStringLiteral("ConfirmDialog"));
        QCOMPARE(state.level(), Level::YearEventos); // until the reload arrives
        QCOMPARE(notice(), QStringLiteral("Evento eliminado"));
        QTRY_COMPARE(state.level(), Level::Years);
        QCOMPARE(state.years().size(), 1);
        QCOMPARE(targets().mid(2), QStringList({"POST eventos_delete.php", "GET eventos_list.php"}));
        // Requests 0 and 1 were the two loads, so 2 is the deletion; it names record 2, the row
        // opened above.
        QCOMPARE(m_server.requests()[2].body, QByteArray(R"({"id":2})"));
    }

    void declinedOrFailedDeletionKeepsTheSelection()
    {
        auto state = atEvento();
        QVERIFY(state);
        const qsizetype before = m_server.requests().size();
        m_pages.dialogAnswer = false;
        QCOMPARE(runVoid(state->deleteSelectedEventoFlow()), QString());
        m_pages.dialogAnswer = QVariant(); // closed by clicking outside
        QCOMPARE(runVoid(state->deleteSelectedEventoFlow()), QString());
        // Neither "no" nor a closed dialog may send anything.
        QCOMPARE(m_server.requests().size(), before);

        m_pages.dialogAnswer = true;
        // Deletion is tried twice: a POST, then, as that is refused, a DELETE on the record. The
        // notice reports the second answer, so the 404 text appears and "Prohibido" does not.
        m_server.enqueue(
            {ScriptedResponse::json(403, R"({"error":"Prohibido"})"), ScriptedResponse::json(404, "")});
        // The flow itself ends without an error even when the deletion fails; the user learns of
        // it from the notice.
        QCOMPARE(runVoid(state->deleteSelectedEventoFlow()), QString());
        QCOMPARE(notice(), QStringLiteral("Error al eliminar evento: No se encontro el recurso solicitado."));
        QCOMPARE(state->level(), Level::Evento);
        QCOMPARE(targets().mid(before), QStringList({"POST eventos_delete.php", "DELETE eventos/1"}));
    }

    // A record whose name is blank is named by its id in the dialog, so the user can still tell
    // what would be deleted.
    void confirmationNamesTheRecord()
    {
        m_server.enqueue({ok(R"({"items": [{"id": 5, "nombre": "  ", "fecha": "2022-01-01"}]})"),
                          ok(R"({"items": [{"id": 9, "especie": " "}]})")});
        EventosScreenState state;
        QTRY_VERIFY(state.eventos()->hasValue());
        state.selectYear(2022);
        state.openEvento(0);
        QTRY_VERIFY(state.orquideas()->hasValue());
        // Refusing keeps the exhibition open, which the second half needs to open its entry.
        m_pages.dialogAnswer = false;
        QCOMPARE(runVoid(state.deleteSelectedEventoFlow()), QString());
        QCOMPARE(m_pages.dialogs.last().value("title").toString(), QStringLiteral("Eliminar evento"));
        QCOMPARE(m_pages.dialogs.last().value("message").toString(),
                 QStringLiteral("Se eliminarán también sus orquídeas, premios y fotos.\n\nEvento #5"));

        m_server.enqueue(ok(fotosJson(0)));
        state.openOrquidea(0);
        QTRY_VERIFY(!state.fotos()->loading());
        QCOMPARE(runVoid(state.deleteSelectedOrquideaFlow()), QString());
        QCOMPARE(m_pages.dialogs.last().value("title").toString(), QStringLiteral("Eliminar orquídea"));
        QCOMPARE(m_pages.dialogs.last().value("message").toString(),
                 QStringLiteral("Se eliminarán también sus premios y fotos.\n\nOrquídea #9"));
    }

    void creatingAnExhibitionClearsTheYearAndReloads()
    {
        m_server.enqueue(ok(eventosJson));
        EventosScreenState state;
        QTRY_VERIFY(state.eventos()->hasValue());
        state.selectYear(2023);
        m_pages.pageResult = false;
        QCOMPARE(runVoid(state.createEventoFlow()), QString());
        QCOMPARE(m_pages.pushes.last().first, QStringLiteral("EventoFormScreen"));
        // A new exhibition's form gets no properties, while the edit flow passes the id and
        // current values.
        QVERIFY(m_pages.pushes.last().second.isEmpty());
        QCOMPARE(state.level(), Level::YearEventos); // no result: nothing changes

        m_pages.pageResult = true;
        m_server.enqueue(ok(eventosJson));
        QCOMPARE(runVoid(state.createEventoFlow()), QString());
        QCOMPARE(state.level(), Level::Years);
        // Comparing the whole list also shows that the cancelled form sent nothing: one load at
        // construction, one after saving.
        QTRY_COMPARE(targets(), QStringList({"GET eventos_list.php", "GET eventos_list.php"}));
    }

    void editingAnExhibitionRefreshesHeaderListAndEntries()
    {
        auto state = atEvento();
        QVERIFY(state);
        m_pages.pageResult = true;
        // The new name, date and missing place all differ from the first list, so old values left
        // anywhere would show.
        m_server.enqueue({ok(R"({"items": [{"id": 1, "nombre": "Expo Nueva", "fecha": "2023-04-02"}]})"),
                          ok(orquideasJson)});
        QCOMPARE(runVoid(state->editEventoFlow()), QString());
        const QVariantMap form = m_pages.pushes.last().second;
        QCOMPARE(form.value("eventoId").toLongLong(), 1);
        QCOMPARE(form.value("nombre").toString(), QStringLiteral("Expo Otoño"));
        QCOMPARE(form.value("fecha").toString(), QStringLiteral("2023-03-01"));
        QCOMPARE(form.value("lugar").toString(), QStringLiteral("Quito"));
        QCOMPARE(state->selectedEvento().value("nombre").toString(), QStringLiteral("Expo Nueva"));
        // The new record has no place, so "Quito" and its separator must go, leaving the date
        // alone.
        QCOMPARE(state->selectedEvento().value("headerLine").toString(), QStringLiteral("2023-04-02"));
        // The fresh list is read once; the reload is served from the cache it filled.
        QTRY_COMPARE(targets().mid(2),
                     QStringList({"GET eventos_list.php", "GET orquideas_list_by_event.php?evento_id=1"}));
        // Both loads land before the next test resets the cache (a late answer would refill it).
        QTRY_VERIFY(!state->eventos()->busy() && !state->orquideas()->busy());
    }

    void addingAnEntryReloadsTheList()
    {
        auto state = atEvento();
        QVERIFY(state);
        m_pages.pageResult = true;
        m_server.enqueue(ok(orquideasJson));
        QCOMPARE(runVoid(state->addOrquideaFlow()), QString());
        QCOMPARE(m_pages.pushes.last().first, QStringLiteral("OrquideaFormStepperScreen"));
        QCOMPARE(m_pages.pushes.last().second.value("eventoId").toLongLong(), 1);
        // Two requests came from atEvento(); the third is the reload.
        QTRY_COMPARE(m_server.requests().size(), 3);
        QCOMPARE(targets().last(), QStringLiteral("GET orquideas_list_by_event.php?evento_id=1"));
        QTRY_VERIFY(!state->orquideas()->busy()); // landed before the next test resets the cache
    }

    void editingAnEntryRereadsItsRecordPhotosAndTheList()
    {
        auto state = atOrquidea(2);
        QVERIFY(state);
        m_pages.pageResult = true;
        // Answers in the order they are used: the record for the form, the record again after
        // saving, the photos, the entry list. The two records differ in genus, so the checks can
        // tell which reading reached the form and which the header.
        m_server.enqueue({ok(R"({"id": 10, "genero": "Cattleya", "premios": []})"),
                          ok(R"({"id": 10, "genero": "Laelia", "numero_registro": "R-8"})"), ok(fotosJson(1)),
                          ok(orquideasJson)});
        QCOMPARE(runVoid(state->editOrquideaFlow()), QString());
        QCOMPARE(m_pages.pushes.last().first, QStringLiteral("OrquideaFormStepperScreen"));
        QCOMPARE(m_pages.pushes.last().second.value("orquidea").toMap().value("genero").toString(),
                 QStringLiteral("Cattleya"));
        QCOMPARE(state->selectedOrquidea().value("displayName").toString(), QStringLiteral("Laelia"));
        QCOMPARE(state->selectedOrquidea().value("pills").toStringList(), QStringList({"Registro: R-8"}));
        // The grid held 2 photos before, so 1 proves that it was read again.
        QCOMPARE(state->fotos()->totalCount(), 1);
        state->fotos()->openFoto(0); // the viewer gets the new name
        QCOMPARE(m_pages.pushes.last().second.value("title").toString(), QStringLiteral("Laelia"));
        QTRY_COMPARE(targets().mid(3),
                     QStringList({"GET orquidea_info.php?id=10", "GET orquidea_info.php?id=10",
                                  "GET orquidea_fotos_list.php?orquidea_id=10",
                                  "GET orquideas_list_by_event.php?evento_id=1"}));
        QTRY_VERIFY(!state->orquideas()->busy());
    }

    void deletingAnEntryGoesBackToTheExhibition()
    {
        auto state = atOrquidea(0);
        QVERIFY(state);
        m_pages.dialogAnswer = true;
        // One failure for each of the two attempts. The notice carries the general server message,
        // not the "Bloqueada" of the first answer.
        m_server.enqueue(
            {ScriptedResponse::json(500, R"({"error":"Bloqueada"})"), ScriptedResponse::json(500, "")});
        QCOMPARE(runVoid(state->deleteSelectedOrquideaFlow()), QString());
        QCOMPARE(notice(),
                 QStringLiteral(
                     "Error al eliminar orquídea: Error del servidor. Intenta nuevamente en unos minutos."));
        QCOMPARE(state->level(), Level::Orquidea);

        m_server.enqueue({ok("{}"), ok(R"({"items": []})")});
        QCOMPARE(runVoid(state->deleteSelectedOrquideaFlow()), QString());
        QCOMPARE(state->level(), Level::Evento);
        QCOMPARE(notice(), QStringLiteral("Orquídea eliminada"));
        // A value could still be the list loaded earlier, so the reload must also have ended
        // before the rows are counted.
        QTRY_VERIFY(state->orquideas()->hasValue() && !state->orquideas()->busy());
        QCOMPARE(state->orquideaRows()->count(), 0);
        QCOMPARE(targets().last(), QStringLiteral("GET orquideas_list_by_event.php?evento_id=1"));
    }

    void aScreenGoneDuringAnActionShowsNothing()
    {
        auto state = atEvento();
        QVERIFY(state);
        m_pages.dialogAnswer = true;
        auto deletion = state->deleteSelectedEventoFlow();
        m_server.enqueue(ScriptedResponse{200, {}, "{}", 200, false});
        // The third request is the deletion, so the state is destroyed while its answer is still
        // awaited.
        QTRY_COMPARE(m_server.requests().size(), 3);
        state.reset();
        // The flow has to run to its end without the state it began on, and without announcing the
        // deletion.
        QCOMPARE(runVoid(std::move(deletion)), QString());
        QCOMPARE(notice(), QString());
    }

    void aLatePhotoListNeverLandsOnAnotherEntry()
    {
        auto state = atEvento();
        QVERIFY(state);
        m_server.enqueue(
            {ScriptedResponse{200, {{"Content-Type", "application/json"}}, fotosJson(5), 300, false},
             ok(fotosJson(2, 200))});
        // No event loop runs between these calls, so the first entry's list is still awaited when
        // the second entry opens.
        state->openOrquidea(0);
        state->closeOrquidea();
        state->openOrquidea(1);
        QTRY_VERIFY(!state->fotos()->loading());
        // Gives the first entry's answer time to arrive after the second's. Had it been accepted,
        // the grid would hold 5 photos instead of 2.
        QTest::qWait(400);
        QCOMPARE(state->fotos()->totalCount(), 2);
    }
};

QTEST_MAIN(TestEventosScreen)
#include "tst_eventos_screen.moc"
