// The documents of a demo exhibition read from a real zefa-server, a read failure in the middle that
// is retried without starting over, and the command line.

#include "support/dropping_proxy.h"
#include "support/real_server.h"
#include "support/test_support.h"

#include "documentos/documento_archivo.h"
#include "documentos/export_command.h"
#include "documentos/lectura_inscripciones.h"

#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// One server serves all the tests. initTestCase() starts it and chooses the exhibition, and the
// tests then read through the global Api configuration, which init() sets again before each of
// them.
class TestDocumentosIntegration : public QObject
{
    Q_OBJECT

    RealServer m_server;
    // Holds the files the tests write. It is removed with its content when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    // Set with m_entries in initTestCase(). The tests compare what they read against this pair.
    qint64 m_eventoId = 0;
    qsizetype m_entries = 0;

    // Port 0 keeps the server's own port. Another value changes only the port, so requests go to
    // the proxy with the same host and the same certificates.
    ApiConfig config(quint16 port = 0) const
    {
        ApiConfig config;
        config.baseUrl = m_server.apiUrl();
        if (port != 0) {
            config.baseUrl.setPort(port);
        }
        config.extraCaCertificates = m_server.caCertificates();
        // Well below the 60 seconds of wait(), so a request without an answer can end as a read
        // error before the test gives up.
        config.timeout = std::chrono::milliseconds(15000);
        return config;
    }

    /// Waits for the reading to stop.
    static void wait(LecturaInscripciones &lectura)
    {
        // Runs the event loop while it polls. On a timeout the macro leaves only this helper, not
        // the test that called it, which is why the callers check estado() themselves afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(lectura.estado() != LecturaInscripciones::Estado::Leyendo, 60000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_server.start(true), qPrintable(m_server.errorText()));
        // Has to come before the first request below, as the address and certificates are taken
        // from here.
        Api::configure(config());
        // The demo exhibition with the most entries.
        for (const QJsonValue &evento : *run(Api::getEventos()).value) {
            const qint64 id = evento.toObject().value("id").toInteger();
            const qsizetype count = run(Api::listOrquideasByEvento(id)).value->size();
            // Strictly greater, so of two exhibitions with the same number of entries the first
            // one stays.
            if (count > m_entries) {
                m_entries = count;
                m_eventoId = id;
            }
        }
        // The retry test starts losing answers after five records and needs some still unread at
        // that point.
        QVERIFY(m_entries > 8);
    }

    // Runs before each test and undoes the proxy's port that the retry test configures.
    void init() { Api::configure(config()); }

    void documentsOfADemoExhibition()
    {
        LecturaInscripciones lectura;
        QStringList progress;
        // Connected before the reading starts, so its first steps are recorded too.
        connect(&lectura, &LecturaInscripciones::changed, this, [&] { progress.append(lectura.progreso()); });
        lectura.leerEvento(int(m_eventoId));
        wait(lectura);
        // The error is compared before the state, so a failed reading shows its message in the
        // test's output.
        QCOMPARE(lectura.error(), QString());
        QCOMPARE(lectura.estado(), LecturaInscripciones::Estado::Lista);
        QCOMPARE(lectura.inscripciones().size(), m_entries);
        // Both %1 are replaced by the same value: with 12 entries the text must end in "12 de 12".
        QVERIFY(progress.contains(QStringLiteral("Leyendo inscripciones %1 de %1").arg(m_entries)));
        // Full records: the awards arrived with them.
        int premios = 0;
        for (const Inscripcion &inscripcion : lectura.inscripciones()) {
            premios += int(inscripcion.premios.size());
        }
        QVERIFY(premios > 0);

        for (const QString &nombre : DocumentoArchivo::nombres()) {
            const auto documento = *DocumentoArchivo::desdeNombre(nombre);
            const QString path = m_dir.filePath(DocumentoArchivo::nombrePropuesto(documento, lectura.eventos().front()));
            // escribir() returns the failure's text, so nullopt means the file was written.
            QCOMPARE(DocumentoArchivo::escribir(documento, path, lectura.eventos(), lectura.inscripciones(), {}),
                     std::nullopt);
            QVERIFY(QFileInfo(path).size() > 100);
        }
        // Builds the same name as the loop above and so opens the file written there.
        QFile csv(m_dir.filePath(DocumentoArchivo::nombrePropuesto(DocumentoArchivo::Documento::InscripcionesCsv,
                                                                  lectura.eventos().front())));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // Header and one row per entry (no line breaks inside the demo's cells).
        QCOMPARE(csv.readAll().count("\r\n"), m_entries + 1);
    }

    // The reading goes through a proxy that starts dropping answers partway. After the failure the
    // proxy lets them through again and reintentar() has to continue from the records already
    // read.
    void aFailedReadIsRetriedWithoutStartingOver()
    {
        DroppingProxy proxy(quint16(m_server.apiUrl().port()));
        QVERIFY(proxy.listen());
        Api::configure(config(proxy.port()));
        LecturaInscripciones lectura;
        // From the fifth record on, every answer is lost until the reading has stopped.
        QTimer dropping;
        // An interval of 0 fires whenever the event loop has handled its pending events, so
        // armDrop() is called repeatedly while the reading runs, not just once.
        dropping.setInterval(0);
        connect(&dropping, &QTimer::timeout, &proxy, &DroppingProxy::armDrop);
        connect(&lectura, &LecturaInscripciones::changed, this, [&] {
            // The check for Leyendo keeps the change that reports the failure from starting the
            // timer.
            if (lectura.leidas() >= 5 && lectura.estado() == LecturaInscripciones::Estado::Leyendo) {
                dropping.start();
            }
        });
        lectura.leerEvento(int(m_eventoId));
        wait(lectura);
        // From here on answers must pass, or the retry would fail like the first reading.
        dropping.stop();
        // Without this the handler would start dropping again during the retry, as at least five
        // records are already read.
        disconnect(&lectura, nullptr, this, nullptr);
        QCOMPARE(lectura.estado(), LecturaInscripciones::Estado::Fallida);
        const int leidas = lectura.leidas();
        QVERIFY2(leidas >= 5 && leidas < m_entries, qPrintable(QString::number(leidas)));
        QVERIFY2(lectura.error().startsWith(QStringLiteral("No se pudo")), qPrintable(lectura.error()));

        // Follows the lowest count seen during the retry. A reading that started over would pull
        // it below leidas.
        int lowest = leidas;
        connect(&lectura, &LecturaInscripciones::changed, this, [&] { lowest = std::min(lowest, lectura.leidas()); });
        lectura.reintentar();
        wait(lectura);
        QCOMPARE(lectura.error(), QString());
        QCOMPARE(lectura.estado(), LecturaInscripciones::Estado::Lista);
        QCOMPARE(lectura.inscripciones().size(), m_entries);
        // What had been read was kept.
        QCOMPARE(lowest, leidas);
    }

    void commandLine()
    {
        const QString path = m_dir.filePath("resultados.csv");
        // The exit codes checked here are 0 for a written file, 1 for an export that failed and 2
        // for wrong arguments.
        QCOMPARE(ExportCommand::ejecutar({"zefa", "--export", "resultados-csv", "--evento", QString::number(m_eventoId),
                                          "--output", path},
                                         config()),
                 0);
        QVERIFY(QFile::exists(path));
        // An exhibition that does not exist, a folder that does not exist, wrong arguments.
        const QString other = m_dir.filePath("otro.csv");
        QCOMPARE(ExportCommand::ejecutar({"zefa", "--export", "premios-csv", "--evento", "999999", "--output", other},
                                         config()),
                 1);
        // The failed export must not leave an empty or partial file behind.
        QVERIFY(!QFile::exists(other));
        QCOMPARE(ExportCommand::ejecutar({"zefa", "--export", "planillas", "--evento", QString::number(m_eventoId),
                                          "--output", m_dir.filePath("no/existe.pdf")},
                                         config()),
                 1);
        // "fotos" isn't the name of a document, and the next call lacks --evento. Both are
        // rejected as arguments.
        QCOMPARE(ExportCommand::ejecutar({"zefa", "--export", "fotos", "--evento", "1", "--output", other}, config()), 2);
        QCOMPARE(ExportCommand::ejecutar({"zefa", "--export", "etiquetas", "--output", other}, config()), 2);
        QVERIFY(ExportCommand::ayuda().contains("inscripciones-csv"));
    }
};

// The PDF documents draw text, and fonts in Qt need a GUI application.
QTEST_MAIN(TestDocumentosIntegration)
#include "tst_documentos_integration.moc"
