// "Guardar foto": the photo's bytes as served, written whole or not at all; answers that are not the
// whole photo (refused, too large, sent elsewhere, cut short) leave no file and say why.

#include "support/test_server.h"
#include "support/test_support.h"

#include "fotos/foto_guardado.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each case scripts one answer, runs `guardar()` to its end and compares the text it gives: empty
// means saved, anything else is the reason shown to the user.
class TestFotoGuardado : public QObject
{
    Q_OBJECT

    TestServer m_server;
    QTemporaryDir m_dir;

    // A photo address on the scripted server itself, so that only the redirect case leads to
    // another host.
    [[nodiscard]] QUrl foto() const
    {
        QUrl url = m_server.apiUrl();
        url.setPath(QStringLiteral("/api/uploads/orquideas/flor.jpg"));
        return url;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The server has to be listening before the API is pointed at its address.
        QVERIFY(m_server.start());
        // No case here waits for the limit: a generous one keeps a loaded machine from failing them.
        configureApiFor(m_server, std::chrono::milliseconds(15000));
    }

    void savesTheBytesAsServed()
    {
        const QByteArray bytes("\xff\xd8\xff\xe0 not decoded \0 kept as is \xff\xd9", 34);
        m_server.enqueue(ScriptedResponse::raw(200, bytes));
        const QString path = m_dir.filePath(QStringLiteral("flor.jpg"));
        QCOMPARE(runVoid(FotoGuardado::guardar(foto(), path)), QString());
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), bytes);
        // The name offered to the user is the last part of the address's path.
        QCOMPARE(FotoGuardado::suggestedName(foto()), QStringLiteral("flor.jpg"));
    }

    void answersThatAreNotThePhotoLeaveNoFile_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("error");
        ScriptedResponse tooLarge = ScriptedResponse::raw(200, "0123456789abcdef");
        // 41 × 1024 × 1024 is 42,991,616 bytes, just past the 40 MB limit; the short text is
        // repeated up to that size, so no large buffer is needed here.
        tooLarge.repeatedTo = 41LL * 1024 * 1024;
        ScriptedResponse cutShort = ScriptedResponse::raw(200, "\xff\xd8 half a photo");
        // The server's own length is left out so that the false one below is what the client sees:
        // 5000 bytes promised, 15 sent.
        cutShort.withoutLength = true;
        cutShort.headers = {{"Content-Length", "5000"}};
        ScriptedResponse elsewhere = ScriptedResponse::raw(302, "");
        // The status alone is not an error here; the save must refuse because the target is a
        // different host.
        elsewhere.headers = {{"Location", "https://127.0.0.2:9/flor.jpg"}};
        QTest::newRow("not found") << ScriptedResponse::raw(404, "") << "No se encontro el recurso solicitado.";
        QTest::newRow("over 40 MB") << tooLarge << QString::fromUtf8("La foto supera el máximo de 40 MB y no se guardó.");
        QTest::newRow("cut short") << cutShort << QString::fromUtf8("La foto no llegó completa. Intenta nuevamente.");
        QTest::newRow("redirected to another server") << elsewhere << Api::redirectRefusedMessage;
    }

    void answersThatAreNotThePhotoLeaveNoFile()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, error);
        m_server.enqueue(answer);
        const QString path = m_dir.filePath(QStringLiteral("nada.jpg"));
        QCOMPARE(runVoid(FotoGuardado::guardar(foto(), path)), error);
        // The rows share this file name and folder, so a file left behind by one row would also
        // make the later ones fail.
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestFotoGuardado)
#include "tst_foto_guardado.moc"
