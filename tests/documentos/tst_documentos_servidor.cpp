// The reading of an exhibition's entries and its documents against a real zefa-server with demo
// content: every record read with several reads in flight, a server lost in the middle of the reading,
// the retry that reads only what is missing, and every document written from what was read.

#include "support/dropping_proxy.h"
#include "support/real_server.h"
#include "support/test_support.h"

#include "documentos/documento_archivo.h"
#include "documentos/lectura_inscripciones.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The two tests share what initTestCase finds out: the exhibition to read and how many entries it
// has. API calls go through the proxy, so a test can cut the connection with setDown while the
// real server keeps running.
class TestDocumentosServidor : public QObject
{
    Q_OBJECT

private:
    RealServer m_server;
    // Held by pointer because the proxy is built with the server's port, which is asked for only
    // once the server has started.
    std::unique_ptr<DroppingProxy> m_proxy;
    qint64 m_eventoId = 0;
    // Starts at 0, so the search in initTestCase takes the first exhibition that has an entry and
    // replaces it only with a larger one.
    int m_entradas = 0;

    /// Runs the reading to its end on a nested event loop.
    static void esperar(LecturaInscripciones &lectura)
    {
        // Signals are still delivered while this blocks, which is how a lambda connected to
        // changed can cut the connection in the middle of a reading.
        QCoro::waitFor(lectura.terminada());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_server.start(true), qPrintable(m_server.errorText()));
        m_proxy = std::make_unique<DroppingProxy>(quint16(m_server.apiUrl().port()));
        QVERIFY(m_proxy->listen());
        QUrl url = m_server.apiUrl();
        // Only the port is swapped for the proxy's. Scheme and host stay those of the server, and
        // its certificates go into the configuration below.
        url.setPort(m_proxy->port());
        ApiConfig config;
        config.baseUrl = url;
        config.extraCaCertificates = m_server.caCertificates();
        config.timeout = std::chrono::milliseconds(15000);
        Api::configure(config);

        // The demo exhibition with the most entries.
        const auto eventos = run(Api::getEventos());
        QVERIFY2(eventos.value, qPrintable(eventos.error));
        for (const QJsonValue &evento : *eventos.value) {
            const qint64 id = evento.toObject().value(QStringLiteral("id")).toInteger();
            const auto entradas = run(Api::listOrquideasByEvento(id));
            QVERIFY2(entradas.value, qPrintable(entradas.error));
            // The strict comparison keeps the earlier exhibition on a tie: with sizes 3, 8 and 8
            // the second one is chosen. One without entries is never chosen.
            if (entradas.value->size() > m_entradas) {
                m_entradas = int(entradas.value->size());
                m_eventoId = id;
            }
        }
        // There must be more entries than reads allowed in flight, so that the reading can't have
        // every record under way at once and a cut after two records leaves some unread.
        QVERIFY2(m_entradas > LecturaInscripciones::maxEnVuelo, qPrintable(QString::number(m_entradas)));
    }

    void aServerLostMidwayIsRetriedForWhatIsMissing()
    {
        LecturaInscripciones lectura;
        bool cortado = false;
        // Connected before the reading starts, so that no change goes unseen. The flag limits the
        // cut to one: the count is already 2 or more when the retry begins, and without the flag
        // the next change would take the proxy down again.
        connect(&lectura, &LecturaInscripciones::changed, this, [&] {
            if (!cortado && lectura.leidas() >= 2) {
                cortado = true;
                m_proxy->setDown(true);
            }
        });
        lectura.leerEvento(int(m_eventoId));
        esperar(lectura);

        QCOMPARE(lectura.estado(), LecturaInscripciones::Estado::Fallida);
        // The total is known even though the reading failed, because the list of entries had
        // arrived before the cut.
        QCOMPARE(lectura.total(), m_entradas);
        const int antes = lectura.leidas();
        // The lower bound follows from the lambda, which cuts only from two records on. The upper
        // bound shows that the cut came in time and left something for the retry to read.
        QVERIFY2(antes >= 2 && antes < m_entradas, qPrintable(QString::number(antes)));
        QVERIFY2(lectura.error().startsWith(QStringLiteral("No se pudieron leer")), qPrintable(lectura.error()));

        // The proxy has to be up again before the retry, and the next test also reads through it.
        m_proxy->setDown(false);
        lectura.reintentar();
        esperar(lectura);
        QCOMPARE(lectura.estado(), LecturaInscripciones::Estado::Lista);
        QCOMPARE(lectura.leidas(), m_entradas);

        const QList<Inscripcion> inscripciones = lectura.inscripciones();
        QCOMPARE(inscripciones.size(), m_entradas);
        // A set drops repeated ids, so its size shows what the list's size can't: ids 1, 2, 3, 3,
        // 4 make a list of five but a set of four. A record read again by the retry would be
        // caught here.
        QSet<qint64> ids;
        for (const Inscripcion &inscripcion : inscripciones) {
            ids.insert(inscripcion.id);
            QCOMPARE(inscripcion.eventoId, m_eventoId);
            // The full record, not the list item: it carries the awards.
            QVERIFY(inscripcion.record.value(QStringLiteral("premios")).isArray());
        }
        QCOMPARE(ids.size(), m_entradas);
    }

    void everyDocumentIsWrittenFromWhatWasRead()
    {
        LecturaInscripciones lectura;
        lectura.leerEvento(int(m_eventoId));
        esperar(lectura);
        QCOMPARE(lectura.estado(), LecturaInscripciones::Estado::Lista);
        QCOMPARE(lectura.eventos().size(), 1);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QList<Inscripcion> inscripciones = lectura.inscripciones();
        for (const QString &nombre : DocumentoArchivo::nombres()) {
            const auto documento = DocumentoArchivo::desdeNombre(nombre);
            QVERIFY(documento);
            const QString path =
                dir.filePath(DocumentoArchivo::nombrePropuesto(*documento, lectura.eventos().first()));
            // The returned optional holds the reason for a failure, so an empty one means the
            // document was written.
            const std::optional<QString> failure =
                DocumentoArchivo::escribir(*documento, path, lectura.eventos(), inscripciones, {});
            QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QByteArray bytes = file.readAll();
            // A PDF is recognised by its opening "%PDF". The other documents must open with the
            // three bytes of the UTF-8 byte order mark.
            QVERIFY(bytes.startsWith(DocumentoArchivo::esPdf(*documento) ? "%PDF" : "\xEF\xBB\xBF"));
            // The last line ends in a line break as well, so 5 entries give 6 breaks with the
            // header's.
            if (*documento == DocumentoArchivo::Documento::InscripcionesCsv) {
                // One line per entry under the header (no demo text holds a line break).
                QCOMPARE(bytes.count("\r\n"), m_entradas + 1);
            }
        }
    }
};

QTEST_MAIN(TestDocumentosServidor)
#include "tst_documentos_servidor.moc"
