// The species history's reading against the scripted test server: what it reads and in which order,
// rows shown before their awards, a failed read reported and read again alone, the first entry of a
// species, at most four reads in flight, and a row opening its entry.

#include "support/scripted_pages.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "orquideas/historial_especie_state.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// Text that does not parse comes out as an empty object without any error, so a typo in a record
// shows up later, as missing fields.
QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// Every answer goes through here with status 200; a failure has to be built with
// ScriptedResponse::json directly. The delay holds an answer back long enough for a test to look
// at a state in between.
ScriptedResponse ok(const QByteArray &body, int delayMs = 0)
{
    ScriptedResponse response = ScriptedResponse::json(200, body);
    response.delayMs = delayMs;
    return response;
}

// The entry whose history is read. It is listed in exhibition 2 as well, so the tests also show
// that an entry does not appear in its own history. Its 120 mm is the value compared with the
// median.
const QByteArray propio =
    R"({"id": 10, "evento_id": 2, "genero": "Cattleya", "especie": "trianae", "envergadura_mm": 120})";

// Listed oldest first, the reverse of the expected reading order, so the order seen in the tests
// cannot come from the answer itself. The unreadable date "pronto" must sort last and be shown as
// unknown.
const QByteArray tresEventos = R"({"items": [
    {"id": 1, "nombre": "Expo 2024", "fecha": "2024-03-01"},
    {"id": 2, "nombre": "Expo 2025", "fecha": "2025-03-01"},
    {"id": 3, "nombre": "Expo sin fecha", "fecha": "pronto"}]})";

// Three cases in one list: the entry itself, a match spelled with other case, a leading space and
// an accent, and another species that must be left out.
const QByteArray lista2 = R"({"items": [
    {"id": 10, "genero": "Cattleya", "especie": "trianae"},
    {"id": 21, "genero": "cattleya", "especie": " Triánae", "clon": "Alba", "propietario_nombre": "Ana",
     "envergadura_mm": 100},
    {"id": 22, "genero": "Laelia", "especie": "anceps"}]})";

const QByteArray lista1 = R"({"items": [{"id": 11, "genero": "Cattleya", "especie": "trianae", "envergadura_mm": 80}]})";

const QByteArray lista3 = R"({"items": [{"id": 31, "genero": "Cattleya", "especie": "trianae"}]})";

// `premios` is pasted in as it stands, so it must be a complete JSON array, "[]" for none.
QByteArray ficha(int id, const QByteArray &premios)
{
    return R"({"id": )" + QByteArray::number(id) + R"(, "genero": "Cattleya", "especie": "trianae", "premios": )" +
           premios + "}";
}

/// Six exhibitions, on the first six days of 2024.
QByteArray seisEventos()
{
    QByteArray eventos = R"({"items": [)";
    for (int i = 1; i <= 6; ++i) {
        // The day is a single digit after a fixed zero, which gives valid dates up to 9 only. The
        // comma goes before each item except the first.
        eventos += QByteArray(i > 1 ? "," : "") + R"({"id": )" + QByteArray::number(i) + R"(, "fecha": "2024-01-0)" +
                   QByteArray::number(i) + R"("})";
    }
    return eventos + "]}";
}

} // namespace

class TestHistorialEspecie : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    ScriptedPages m_pages;

    // Going through QVariant turns numbers into text, so ids compare as "21". A row without the
    // key gives an empty string, which keeps the values aligned with the rows.
    static QStringList column(JsonListModel *model, const QString &key)
    {
        QStringList values;
        for (const QJsonObject &row : model->records()) {
            values.append(row.value(key).toVariant().toString());
        }
        return values;
    }

    /// A history of `record` reading one request at a time, started and run to its end.
    static std::unique_ptr<HistorialEspecieState> leido(const QByteArray &record)
    {
        auto historial = std::make_unique<HistorialEspecieState>();
        // The server hands out its scripted answers in the order of the requests. One read at a
        // time makes that order fixed, so each answer reaches the request it was written for.
        historial->setLimiteEnVuelo(1);
        historial->setOrquidea(json(record));
        QSignalSpy terminado(historial.get(), &HistorialEspecieState::terminado);
        historial->empezar();
        if (!terminado.wait(5000)) {
            // QVERIFY cannot be used in a function that returns a value, so a timeout is reported
            // as null and each caller has to check it.
            return nullptr;
        }
        return historial;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_pages.install();
    }

    // Runs before each test. The server and the page recorder are shared by all of them, and a
    // list still cached from an earlier test would save a request and shift every scripted answer
    // after it.
    void init()
    {
        configureApiFor(m_server, std::chrono::milliseconds(2000));
        Api::invalidateAllDataCaches();
        m_server.clearRequests();
        m_pages.clear();
    }

    void readsTheListsNewestFirstThenTheAwards()
    {
        // Answers in request order: the exhibitions, their three lists, then one record per match.
        // The 600 ms on entry 21 keeps the awards pending while the rows are checked.
        m_server.enqueue({ok(tresEventos), ok(lista2), ok(lista1), ok(lista3),
                          ok(ficha(21, R"([{"premio": "Cultivo", "puntaje": 91}])"), 600), ok(ficha(11, "[]")),
                          ok(ficha(31, R"([{"premio": "Calidad", "puntaje": 85}])"))});
        // Built by hand rather than with leido(), which returns only after the end, when the state
        // in between is gone.
        auto historial = std::make_unique<HistorialEspecieState>();
        historial->setLimiteEnVuelo(1);
        historial->setOrquidea(json(propio));
        QSignalSpy terminado(historial.get(), &HistorialEspecieState::terminado);
        historial->empezar();
        JsonListModel *filas = historial->filas();
        // The rows are shown before their awards arrive.
        QTRY_COMPARE(filas->count(), 3);
        QVERIFY(historial->cargando());
        QCOMPARE(filas->records().front().value("premios").toString(), QStringLiteral("Leyendo premios…"));
        QVERIFY(terminado.wait(5000));

        // The exact list also proves what is not read: no record is fetched for entry 10 itself or
        // for 22, the other species.
        QCOMPARE(m_server.targets(), QStringList({"GET eventos_list.php", "GET orquideas_list_by_event.php?evento_id=2",
                                         "GET orquideas_list_by_event.php?evento_id=1",
                                         "GET orquideas_list_by_event.php?evento_id=3", "GET orquidea_info.php?id=21",
                                         "GET orquidea_info.php?id=11", "GET orquidea_info.php?id=31"}));
        QCOMPARE(column(filas, "id"), QStringList({"21", "11", "31"}));
        QCOMPARE(column(filas, "exposicion"), QStringList({"Expo 2025", "Expo 2024", "Expo sin fecha"}));
        QCOMPARE(column(filas, "fecha"), QStringList({"01/03/2025", "01/03/2024", "Fecha desconocida"}));
        QCOMPARE(column(filas, "premios"), QStringList({"Cultivo 91", "Sin premios", "Calidad 85"}));
        QCOMPARE(historial->aviso(), QString());
        QCOMPARE(historial->fallo(), QString());
    }

    void comparesWithTheMedianOfTheOthers()
    {
        // Entry 11's height is only in its own record, not in its list, so the expected
        // measurements need the record merged into the row.
        m_server.enqueue({ok(tresEventos), ok(lista2), ok(lista1), ok(R"({"items": []})"),
                          ok(R"({"id": 21, "clon": "Alba", "propietario_nombre": "Ana", "envergadura_mm": 100, "premios": []})"),
                          ok(R"({"id": 11, "envergadura_mm": 80, "altura_mm": 50, "premios": []})")});
        auto historial = leido(propio);
        QVERIFY(historial);
        QCOMPARE(column(historial->filas(), "detalle"), QStringList({"Alba · Ana", ""}));
        QCOMPARE(column(historial->filas(), "medidas"),
                 QStringList({"Envergadura (mm): 100", "Envergadura (mm): 80 · Altura (mm): 50"}));
        // 120 against the median of 100 and 80.
        QCOMPARE(historial->comparacion(), QStringLiteral("33 % mayor que la mediana de 2 inscripciones"));
        const QVariantMap grafico = historial->grafico();
        QCOMPARE(grafico.value("anioDesde").toInt(), 2024);
        QCOMPARE(grafico.value("anioHasta").toInt(), 2025);
        // The two others and this entry itself.
        QCOMPARE(grafico.value("cantidad").toInt(), 3);
        // Each point starts its own subpath, so counting the "M" commands counts the points drawn.
        QCOMPARE(historial->trazoPuntos(true, 0, 0, 100, 100, 2).count('M'), 1); // this entry alone
        QCOMPARE(historial->trazoPuntos(false, 0, 0, 100, 100, 2).count('M'), 2);
        // Another measurement: only one other entry has it, this one has not.
        historial->setMedidaIndice(int(historial->medidas().indexOf("Altura (mm)")));
        QCOMPARE(historial->comparacion(), QStringLiteral("Esta inscripción no tiene este dato registrado."));
        // Choosing another measurement changes the comparison but not the text of the rows.
        QCOMPARE(column(historial->filas(), "medidas").front(), QStringLiteral("Envergadura (mm): 100"));
    }

    void aFailedReadIsReportedAndReadAgainAlone()
    {
        const QByteArray dos = R"({"items": [{"id": 1, "nombre": "A", "fecha": "2024-03-01"},
                                             {"id": 2, "nombre": "B", "fecha": "2025-03-01"}]})";
        // Exhibition 2 is the newer one and is read first, so the error falls on it, and
        // exhibition 1 still gives its row.
        m_server.enqueue({ok(dos), ScriptedResponse::json(500, R"({"error": "roto"})"), ok(lista1),
                          ok(R"({"id": 11, "premios": []})")});
        auto historial = leido(propio);
        QVERIFY(historial);
        QCOMPARE(historial->fallo(), QStringLiteral("No se pudo cargar todo el historial."));
        QCOMPARE(historial->aviso(), QString()); // not "the first entry": the history is incomplete
        QCOMPARE(historial->filas()->count(), 1);

        m_server.clearRequests();
        // Two answers are enough: neither the exhibitions nor the list that succeeded are asked
        // for again.
        m_server.enqueue({ok(lista2), ok(R"({"id": 21, "premios": []})")});
        QSignalSpy terminado(historial.get(), &HistorialEspecieState::terminado);
        historial->reintentar();
        QVERIFY(terminado.wait(5000));
        QCOMPARE(m_server.targets(), QStringList({"GET orquideas_list_by_event.php?evento_id=2", "GET orquidea_info.php?id=21"}));
        QCOMPARE(historial->fallo(), QString());
        // The recovered row takes its place by date, ahead of the older one already shown, instead
        // of being appended.
        QCOMPARE(column(historial->filas(), "id"), QStringList({"21", "11"}));
    }

    void theFirstEntryOfASpeciesAndAnEntryWithoutOne()
    {
        m_server.enqueue({ok(R"({"items": [{"id": 2, "nombre": "B", "fecha": "2025-03-01"}]})"),
                          ok(R"({"items": [{"id": 10, "genero": "Cattleya", "especie": "trianae"}]})")});
        auto historial = leido(propio);
        QVERIFY(historial);
        QCOMPARE(historial->aviso(), QStringLiteral("Primera inscripción de esta especie"));
        QCOMPARE(historial->filas()->count(), 0);
        QCOMPARE(historial->comparacion(), QString());

        m_server.clearRequests();
        HistorialEspecieState sinEspecie;
        // A species of blanks only counts as missing.
        sinEspecie.setOrquidea(json(R"({"id": 12, "genero": "Cattleya", "especie": " "})"));
        sinEspecie.empezar();
        QVERIFY(!sinEspecie.cargando());
        QVERIFY(!sinEspecie.conEspecie());
        QVERIFY(sinEspecie.aviso().startsWith("Sin género y especie"));
        // Lets the event loop run, so that a request wrongly started would have reached the server
        // before the check.
        QTest::qWait(50);
        QCOMPARE(m_server.targets(), QStringList());
    }

    void readsAtMostFourAtOnce()
    {
        configureApiFor(m_server, std::chrono::milliseconds(10000)); // the answers below wait 3 s
        m_server.enqueue(ok(seisEventos()));
        for (int i = 0; i < 6; ++i) {
            m_server.enqueue(ok(R"({"items": []})", 3000));
        }
        HistorialEspecieState historial;
        historial.setOrquidea(json(propio));
        QSignalSpy terminado(&historial, &HistorialEspecieState::terminado);
        historial.empezar();
        // The exhibitions and four lists. The limit is left at its default here, as that is what
        // is being tested.
        QTRY_COMPARE(m_server.requests().size(), 5);
        QTest::qWait(300); // well within the answers' delay: no fifth list is asked for
        QCOMPARE(m_server.requests().size(), 5);
        QVERIFY(terminado.wait(20000));
        // One request for the exhibitions and six for the lists; the lists are empty, so no
        // records follow.
        QCOMPARE(m_server.requests().size(), 7);
    }

    void aRowOpensItsEntry()
    {
        m_server.enqueue({ok(R"({"items": [{"id": 2, "nombre": "B", "fecha": "2025-03-01"}]})"), ok(lista2),
                          ok(R"({"id": 21, "genero": "Cattleya", "especie": "trianae", "premios": []})")});
        auto historial = leido(propio);
        QVERIFY(historial);
        historial->abrir(0);
        QTRY_COMPARE(m_pages.pushes.size(), 1);
        QCOMPARE(m_pages.pushes.front().first, QStringLiteral("OrquideaDetailScreen"));
        const QVariantMap record = m_pages.pushes.front().second.value("orquidea").toMap();
        QCOMPARE(record.value("id").toInt(), 21);
        // The items of the list answer have no awards, so the page was given more than the bare
        // list item.
        QVERIFY(record.contains("premios"));
    }
};

QTEST_GUILESS_MAIN(TestHistorialEspecie)
#include "tst_historial_especie.moc"
