// The photo upload queue's rules against the scripted test server: one photo sent at a time in the queue's
// order while the next is prepared, cancelling a waiting and a running file, retries that send the very
// same request, the server's refusals shown in their rows, files that fail before anything is sent; and,
// against the real server, an upload whose answer is lost, sent again and stored once.

#include "support/test_server.h"
#include "support/test_support.h"
#ifdef ZEFA_SERVER_BINARY
#include "support/dropping_proxy.h"
#include "support/real_server.h"
#endif

#include "fotos/foto_upload_queue.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Estado = FotoUploadQueue::Estado;

namespace {

QByteArray idempotencyKey(const RecordedRequest &request)
{
    return request.headers.value("idempotency-key");
}

/// The file name in an upload's form.
QByteArray sentName(const RecordedRequest &request)
{
    const qsizetype at = request.body.indexOf("filename=\"");
    return at < 0 ? QByteArray() : request.body.mid(at + 10, request.body.indexOf('"', at + 10) - at - 10);
}

} // namespace

class TestFotoUploadQueue : public QObject
{
    Q_OBJECT

    TestServer m_server;
    QTemporaryDir m_dir;

    /// A small JPEG named `name` in the test's folder, as a file address.
    QUrl photo(const QString &name, QColor color = Qt::darkGreen)
    {
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(color);
        const QString path = m_dir.filePath(name);
        image.save(path, "JPEG");
        return QUrl::fromLocalFile(path);
    }

    QList<QByteArray> uploadsSent() const
    {
        QList<QByteArray> names;
        for (const RecordedRequest &request : m_server.requests()) {
            names.append(sentName(request));
        }
        return names;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        configureApiFor(m_server, std::chrono::milliseconds(5000));
        Api::setBearer(QStringLiteral("tok"));
        m_server.clearRequests();
    }

    void oneSentAtATimeInOrderCancelAndRetry()
    {
        FotoUploadQueue queue(10);
        QAbstractItemModelTester tester(&queue);
        QSignalSpy drained(&queue, &FotoUploadQueue::drained);
        m_server.enqueue({ScriptedResponse{200, {}, "{}", 1500, false}, ScriptedResponse::json(200, "{}"),
                          ScriptedResponse::json(200, "{}"), ScriptedResponse::json(200, "{}")});
        QCOMPARE(runVoid(queue.addUrlsFlow(
                     {photo("a.jpg"), photo("b.jpg"), photo("c.jpg"), photo("d.jpg")})),
                 QString());
        QCOMPARE(queue.count(), 4);

        // The first is sent and the second prepared meanwhile; the second waits for the first's answer,
        // so that the server stores them in the queue's order.
        QTRY_COMPARE(m_server.requests().size(), 1);
        QCOMPARE(queue.estado(0), Estado::Subiendo);
        QTest::qWait(300);
        QCOMPARE(m_server.requests().size(), 1);
        for (int row : {1, 2, 3}) {
            QCOMPARE(queue.estado(row), Estado::EnEspera);
        }
        QCOMPARE(queue.data(queue.index(1), FotoUploadQueue::OutcomeRole).toString(), QStringLiteral("En espera"));

        // A waiting file is never sent; a running one is aborted and frees the way for the next.
        queue.cancel(3);
        QCOMPARE(queue.estado(3), Estado::Cancelada);
        queue.cancel(0);
        QCOMPARE(queue.estado(0), Estado::Cancelada);
        QCOMPARE(queue.outcome(0), QStringLiteral("Cancelada"));
        QTRY_COMPARE(queue.estado(2), Estado::Subida);
        QCOMPARE(queue.estado(1), Estado::Subida);
        QCOMPARE(queue.outcome(1), QStringLiteral("Foto subida"));
        QCOMPARE(queue.data(queue.index(1), FotoUploadQueue::ProgressRole).toDouble(), 1.0);
        QTRY_COMPARE(drained.size(), 1);
        QCOMPARE(drained[0], QVariantList({2, 0}));
        QCOMPARE(uploadsSent(), QList<QByteArray>({"a.jpg", "b.jpg", "c.jpg"}));
        QCOMPARE(queue.summary(), QStringLiteral("2 de 4 fotos subidas, 2 canceladas"));

        // The retry of the cancelled upload is the same request: same key, same bytes.
        QVERIFY(queue.data(queue.index(0), FotoUploadQueue::CanRetryRole).toBool());
        queue.retry(0);
        QTRY_COMPARE(queue.estado(0), Estado::Subida);
        const RecordedRequest first = m_server.requests()[0];
        const RecordedRequest again = m_server.requests()[3];
        QCOMPARE(sentName(again), QByteArray("a.jpg"));
        QVERIFY(!idempotencyKey(first).isEmpty());
        QCOMPARE(idempotencyKey(again), idempotencyKey(first));
        QCOMPARE(again.headers.value("content-type"), first.headers.value("content-type"));
        QCOMPARE(again.body, first.body);
        QVERIFY(idempotencyKey(m_server.requests()[1]) != idempotencyKey(first));
        QTRY_COMPARE(drained.size(), 2);

        queue.clearFinished();
        QCOMPARE(queue.count(), 0);
    }

    void refusalsAndUnreadableFilesFailInTheirRows()
    {
        FotoUploadQueue queue(10);
        const QString tooBig = QString::fromUtf8("La foto supera el máximo de 10 MB.");
        const QString noSpace = QString::fromUtf8(
            "No hay espacio suficiente en el servidor para guardar la foto. Avisa al administrador del sitio.");
        m_server.enqueue(ScriptedResponse::json(413, R"({"error":")" + tooBig.toUtf8() + R"("})"));
        QCOMPARE(runVoid(queue.addUrlsFlow({photo("grande.jpg")})), QString());
        QTRY_COMPARE(queue.estado(0), Estado::Fallida);
        QCOMPARE(queue.outcome(0), tooBig);

        m_server.enqueue(ScriptedResponse::json(507, R"({"error":")" + noSpace.toUtf8() + R"("})"));
        QCOMPARE(runVoid(queue.addUrlsFlow({photo("disco.jpg")})), QString());
        QTRY_COMPARE(queue.estado(1), Estado::Fallida);
        QCOMPARE(queue.outcome(1), noSpace);

        // Not an image, and a JPEG cut short: failed before anything is sent.
        QFile text(m_dir.filePath("notas.jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no es una foto\n");
        text.close();
        QFile whole(photo("cortada.jpg").toLocalFile());
        QVERIFY(whole.open(QIODevice::ReadWrite));
        whole.resize(whole.size() / 2);
        whole.close();
        QCOMPARE(runVoid(queue.addUrlsFlow({QUrl::fromLocalFile(text.fileName()),
                                             QUrl::fromLocalFile(whole.fileName())})),
                 QString());
        QTRY_COMPARE(queue.estado(3), Estado::Fallida);
        QTRY_COMPARE(queue.estado(2), Estado::Fallida);
        QCOMPARE(queue.outcome(2), QString::fromUtf8("El archivo no es una imagen."));
        QCOMPARE(queue.outcome(3), QString::fromUtf8("La imagen está dañada o incompleta."));
        QCOMPARE(m_server.requests().size(), 2);
        QCOMPARE(queue.failedCount(), 4);
        QCOMPARE(queue.summary(), QStringLiteral("0 de 4 fotos subidas, 4 con error"));

        // A retry cannot help a file that is no image or is damaged: its row offers none, takes none,
        // and "Reintentar todos" counts only the refused ones.
        const auto canRetry = [&queue](int row) {
            return queue.data(queue.index(row), FotoUploadQueue::CanRetryRole).toBool();
        };
        QVERIFY(canRetry(0) && canRetry(1));
        QVERIFY(!canRetry(2) && !canRetry(3));
        QCOMPARE(queue.retryableCount(), 2);
        queue.retry(3);
        QCOMPARE(queue.estado(3), Estado::Fallida);
        QVERIFY(!queue.busy());

        // "Reintentar todos": the refused ones are sent again under their own keys.
        m_server.enqueue({ScriptedResponse::json(200, "{}"), ScriptedResponse::json(200, "{}")});
        queue.retryFailed();
        QTRY_VERIFY(!queue.busy());
        QCOMPARE(queue.estado(0), Estado::Subida);
        QCOMPARE(queue.estado(1), Estado::Subida);
        QCOMPARE(queue.estado(2), Estado::Fallida);
        QCOMPARE(queue.estado(3), Estado::Fallida);
        QCOMPARE(queue.outcome(3), QString::fromUtf8("La imagen está dañada o incompleta."));
        QCOMPARE(queue.retryableCount(), 0);
        QCOMPARE(m_server.requests().size(), 4);
        QCOMPARE(idempotencyKey(m_server.requests()[2]) + idempotencyKey(m_server.requests()[3]),
                 idempotencyKey(m_server.requests()[0]) + idempotencyKey(m_server.requests()[1]));
    }

    void foldersAreReadForTheirImages()
    {
        QTemporaryDir folder;
        QDir(folder.path()).mkpath(QStringLiteral("sub"));
        for (const char *name : {"foto10.jpg", "foto2.jpg", "sub/foto1.png", "leeme.txt"}) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::white);
            image.save(folder.filePath(QString::fromLatin1(name)), QByteArray(name).endsWith("txt") ? "PNG" : nullptr);
        }
        FotoUploadQueue queue(10);
        Api::clearBearer(); // nothing gets through: only the rows are looked at
        QCOMPARE(runVoid(queue.addUrlsFlow({QUrl::fromLocalFile(folder.path()), QUrl(QStringLiteral("https://x/y.jpg"))})),
                 QString());
        QStringList names;
        for (int row = 0; row < queue.count(); ++row) {
            names.append(queue.data(queue.index(row), FotoUploadQueue::NameRole).toString());
        }
        QCOMPARE(names, QStringList({"foto2.jpg", "foto10.jpg", "foto1.png"}));
        QTRY_VERIFY(!queue.busy());
        QCOMPARE(queue.outcome(0), QStringLiteral("No autorizado"));
    }

    void aLostAnswerIsSentAgainAndStoredOnce()
    {
#ifndef ZEFA_SERVER_BINARY
        QSKIP("built without the reference server");
#else
        RealServer server;
        QVERIFY2(server.start(true), qPrintable(server.errorText()));
        DroppingProxy proxy(quint16(server.apiUrl().port()));
        QVERIFY(proxy.listen());
        ApiConfig config;
        QUrl viaProxy = server.apiUrl();
        viaProxy.setPort(proxy.port());
        config.baseUrl = viaProxy;
        config.extraCaCertificates = server.caCertificates();
        config.timeout = std::chrono::milliseconds(15000);
        Api::configure(config);
        const auto login = run(Api::login(QString::fromLatin1(RealServer::adminEmail),
                                          QString::fromLatin1(RealServer::adminPassword)));
        QCOMPARE(login.error, QString());
        Api::setBearer(login.value->value(QStringLiteral("token")).toString());
        const auto eventos = run(Api::getEventos());
        QVERIFY(eventos.value && !eventos.value->isEmpty());
        const auto entries = run(Api::listOrquideasByEvento(eventos.value->first().toObject().value("id").toInteger()));
        QVERIFY(entries.value && !entries.value->isEmpty());
        const qint64 orquideaId = entries.value->first().toObject().value("id").toInteger();
        const qsizetype before = run(Api::getFotosOrquidea(orquideaId)).value->size();

        // The server stores the photo; its answer is lost, and so is every re-send of the network layer
        // itself (the relay closes them): the row fails. The user's retry goes with the row's key.
        FotoUploadQueue queue(orquideaId);
        proxy.resetCounts();
        proxy.armDrop(true);
        QCOMPARE(runVoid(queue.addUrlsFlow({photo("perdida.jpg", Qt::darkMagenta)})), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!queue.busy(), 20000);
        QCOMPARE(proxy.droppedAnswers(), 1);
        QCOMPARE(queue.estado(0), Estado::Fallida);
        proxy.setDown(false);
        const auto storedCount = [orquideaId] {
            Api::invalidateAllDataCaches();
            return run(Api::getFotosOrquidea(orquideaId)).value.value_or(QJsonArray()).size();
        };
        QCOMPARE(storedCount(), before + 1);
        queue.retry(0);
        QTRY_VERIFY_WITH_TIMEOUT(!queue.busy(), 20000);
        QCOMPARE(queue.estado(0), Estado::Subida);
        QCOMPARE(queue.summary(), QStringLiteral("1 de 1 foto subida"));
        QCOMPARE(storedCount(), before + 1);
#endif
    }
};

QTEST_MAIN(TestFotoUploadQueue)
#include "tst_foto_upload_queue.moc"
