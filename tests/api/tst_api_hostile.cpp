// What a broken or hostile server can send and the API client must not pass on: error texts of
// megabytes, answers past any real size, redirects to another server (with the session token).

#include "support/test_server.h"
#include "support/test_support.h"

#include "api/api.h"
#include "api/origin_redirects.h"

#include <QJsonArray>
#include <QTest>

class TestApiHostile : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;

    static ScriptedResponse redirectTo(const QByteArray &location)
    {
        return ScriptedResponse{302, {{"Location", location}}, {}};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    void init()
    {
        configureApiFor(m_server);
        Api::clearBearer();
        m_server.clearRequests();
    }

    // ---- messages ---------------------------------------------------------------------------------

    void shortenedKeepsWholeWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString word = QStringLiteral("abcd ");
        QTest::newRow("short") << QStringLiteral("Sin permiso") << QStringLiteral("Sin permiso");
        QTest::newRow("exactly the limit") << word.repeated(60) << word.repeated(60);
        // 301 characters: the 60th word still fits beside the ellipsis, the "x" after it does not.
        QTest::newRow("one over") << word.repeated(60) + QLatin1Char('x')
                                  << word.repeated(60).trimmed() + QChar(0x2026);
        QTest::newRow("last word does not fit") << word.repeated(59) + QStringLiteral("abcdefgh")
                                                << word.repeated(59).trimmed() + QChar(0x2026);
        QTest::newRow("cut inside a very long word")
            << QString(400, QLatin1Char('z')) << QString(299, QLatin1Char('z')) + QChar(0x2026);
        // A character outside the basic plane (two UTF-16 units) is never split.
        QTest::newRow("no split pair") << QString(298, QLatin1Char('z')) + QStringLiteral("\U0001F338 tail").repeated(3)
                                       << QString(298, QLatin1Char('z')) + QChar(0x2026);
    }

    void shortenedKeepsWholeWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FriendlyException::shortened(text), expected);
        QVERIFY(FriendlyException(text).message().size() <= FriendlyException::maxMessageLength);
    }

    // A server "error" of megabytes reaches the screens as a few hundred characters, by the real path
    // of a refused read (decoding, the session-word check, the message).
    void hugeServerMessagesAreCut_data()
    {
        QTest::addColumn<int>("megabytes");
        QTest::addColumn<int>("status");
        QTest::newRow("1 MB, 500") << 1 << 500;
        QTest::newRow("5 MB, 500") << 5 << 500;
        QTest::newRow("5 MB, 403") << 5 << 403;
    }

    void hugeServerMessagesAreCut()
    {
        QFETCH(int, megabytes);
        QFETCH(int, status);
        const QByteArray sentence = "La base de datos no respondio a tiempo ";
        const QByteArray text = sentence.repeated(megabytes * 1024 * 1024 / sentence.size());
        m_server.enqueue(ScriptedResponse::json(status, "{\"error\":\"" + text + "\"}"));
        const Outcome<QJsonArray> outcome = run(Api::getEventos());
        QVERIFY(!outcome.value);
        QVERIFY2(outcome.error.size() <= FriendlyException::maxMessageLength, qPrintable(QString::number(outcome.error.size())));
        QVERIFY(outcome.error.size() > FriendlyException::maxMessageLength / 2);
        QVERIFY(outcome.error.endsWith(QChar(0x2026)));
        const QString kept = outcome.error.chopped(1);
        QVERIFY(QString::fromLatin1(text).startsWith(kept));
        QVERIFY(text.at(kept.size()) == ' '); // whole words only
    }

    // ---- answer size ------------------------------------------------------------------------------

    void answersPastTheBoundAreAbandoned_data()
    {
        QTest::addColumn<bool>("withLength");
        QTest::newRow("with Content-Length") << true;
        QTest::newRow("until the connection closes") << false;
    }

    void answersPastTheBoundAreAbandoned()
    {
        QFETCH(bool, withLength);
        ApiConfig config = Api::config();
        config.maxAnswerBytes = 1024 * 1024;
        Api::configure(config);

        // At the bound: read and decoded.
        const QByteArray filler(config.maxAnswerBytes - 14, 'x');
        ScriptedResponse atBound = ScriptedResponse::json(200, "{\"items\":[\"" + filler + "\"]}");
        QCOMPARE(atBound.body.size(), config.maxAnswerBytes);
        atBound.withoutLength = !withLength;
        m_server.enqueue(atBound);
        const Outcome<QJsonArray> read = run(Api::getEventos());
        QVERIFY2(read.value, qPrintable(read.error));
        QCOMPARE(read.value->size(), 1);

        // Past it: 8 MB are offered, the read stops and says why.
        ScriptedResponse past = ScriptedResponse::json(200, "{\"items\":[],\"pad\":\"");
        past.repeatedTo = 8 * config.maxAnswerBytes;
        past.withoutLength = !withLength;
        m_server.enqueue(past);
        QCOMPARE(run(Api::getNoticias()).error,
                 QStringLiteral("La respuesta del servidor es demasiado grande (mas de 1 MB) y se descarto."));

        // A refusal's body is bounded the same way, and the next request goes through.
        ScriptedResponse hugeRefusal = ScriptedResponse::json(500, "{\"error\":\"");
        hugeRefusal.repeatedTo = 8 * config.maxAnswerBytes;
        hugeRefusal.withoutLength = !withLength;
        m_server.enqueue(hugeRefusal);
        m_server.enqueue(ScriptedResponse::json(200, R"({"ok":true})"));
        Api::setBearer(QStringLiteral("t"));
        QCOMPARE(runVoid(Api::deleteEvento(3)), Api::answerTooLargeMessage());
        QCOMPARE(runVoid(Api::createEvento("A", "2024-01-01", std::nullopt)), QString());
    }

    // ---- redirects --------------------------------------------------------------------------------

    void sameOrigin_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("same");
        QTest::newRow("path") << "https://a.org/api/x" << "https://a.org/uploads/y" << true;
        QTest::newRow("default port written") << "https://a.org/x" << "https://A.ORG:443/y" << true;
        QTest::newRow("other port") << "https://a.org/x" << "https://a.org:8443/y" << false;
        QTest::newRow("other host") << "https://a.org/x" << "https://b.org/x" << false;
        QTest::newRow("subdomain") << "https://a.org/x" << "https://evil.a.org/x" << false;
        QTest::newRow("plain http") << "https://a.org/x" << "http://a.org/x" << false;
        QTest::newRow("http port mismatch") << "http://a.org/x" << "https://a.org:80/x" << false;
        QTest::newRow("other scheme") << "https://a.org/x" << "ftp://a.org/x" << false;
    }

    void sameOrigin()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, same);
        QCOMPARE(OriginRedirects::sameOrigin(QUrl(from), QUrl(to)), same);
    }

    // A redirect within the server is followed; one to another host, port or scheme is refused before
    // anything is sent there. "localhost" is this same test server under another name: had the client
    // followed, the server would have seen a second request, with the token.
    void redirectsStayOnTheServer_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("followed");
        QTest::newRow("relative path") << "/api/admin_users_list2.php" << true;
        QTest::newRow("same origin, absolute") << "https://127.0.0.1:%1/api/otra.php" << true;
        QTest::newRow("another host") << "https://localhost:%1/api/admin_users_list.php" << false;
        QTest::newRow("another port") << "https://127.0.0.1:%2/api/admin_users_list.php" << false;
        QTest::newRow("plain http") << "http://127.0.0.1:%1/api/admin_users_list.php" << false;
    }

    void redirectsStayOnTheServer()
    {
        QFETCH(QString, location);
        QFETCH(bool, followed);
        TestServer other;
        QVERIFY(other.start());
        Api::setBearer(QStringLiteral("secreto"));
        location.replace(QLatin1String("%1"), QString::number(m_server.port()));
        location.replace(QLatin1String("%2"), QString::number(other.port()));
        m_server.enqueue(redirectTo(location.toUtf8()));
        // Only the answer a followed redirect should find; had a refused one been followed, it would
        // have found another.
        if (followed) {
            m_server.enqueue(ScriptedResponse::json(200, R"({"items":[{"id":1}]})"));
        }
        other.enqueue(ScriptedResponse::json(200, R"({"items":[{"id":666}]})"));

        const Outcome<QJsonArray> outcome = run(Api::adminUsersList());
        QTest::qWait(100); // a request that should not exist has had time to arrive
        QCOMPARE(other.requests().size(), 0);
        if (followed) {
            QVERIFY2(outcome.value, qPrintable(outcome.error));
            QCOMPARE(outcome.value->size(), 1);
            QCOMPARE(m_server.requests().size(), 2);
            QCOMPARE(m_server.requests().at(1).headers.value("x-auth-token"), QByteArray("secreto"));
        } else {
            QCOMPARE(outcome.error, Api::redirectRefusedMessage);
            QCOMPARE(m_server.requests().size(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestApiHostile)
#include "tst_api_hostile.moc"
