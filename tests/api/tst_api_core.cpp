/*
 * Checks the request layer of Api against a scripted local HTTPS server: how failures become the
 * sentences a user reads, how bodies are decoded, which headers are sent and which certificates
 * are accepted. Most tests queue answers, run a call to its end and compare its value or error
 * text; some also look at the request the server recorded. Configuration and login token are state
 * of Api itself, so init() sets both back before each test.
 */
#include "support/test_server.h"
#include "support/test_support.h"

#include "api/api.h"
#include "api/tls_trust.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QSslConfiguration>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using Headers = QList<QPair<QByteArray, QByteArray>>;

class TestApiCore : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;

    // Every guarded operation shares one failure path; the login request is the simplest of them.
    Outcome<QJsonObject> login() { return run(Api::login(QStringLiteral("a@b.c"), QStringLiteral("pw"))); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    // Tests here change the time limit, address, authorities and token; without this reset those
    // changes would reach the next test.
    void init()
    {
        configureApiFor(m_server);
        Api::clearBearer();
        m_server.clearRequests();
    }

    // A JSON object's own error text is used where there is one, unless it or the status points to
    // a lost session. Without a usable JSON object the status code decides.
    void failureTranslation_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");

        const Headers json{{"Content-Type", "application/json"}};
        const Headers html{{"Content-Type", "text/html; charset=utf-8"}};
        QTest::newRow("201 is a failure") << 201 << json << QByteArray(R"({"error":"Creado"})") << "Creado";
        QTest::newRow("204 is a failure") << 204 << Headers{} << QByteArray() << "Error HTTP 204";
        QTest::newRow("403 plain message")
            << 403 << json << QByteArray(R"({"error":"Sin permiso"})") << "Sin permiso";
        QTest::newRow("403 inv in any case") << 403 << json << QByteArray(R"({"error":"Token INVÁLIDO"})")
                                             << "Sesion expirada o no autorizada. Inicia sesion de nuevo.";
        QTest::newRow("expirado") << 400 << json << QByteArray(R"({"error":"Token expirado"})")
                                  << "Sesion expirada o no autorizada. Inicia sesion de nuevo.";
        QTest::newRow("no autorizado") << 400 << json << QByteArray(R"({"error":"No Autorizado"})")
                                       << "Sesion expirada o no autorizada. Inicia sesion de nuevo.";
        QTest::newRow("401 with json") << 401 << json << QByteArray(R"({"error":"Credenciales"})")
                                       << "Sesion expirada o no autorizada. Inicia sesion de nuevo.";
        QTest::newRow("401 not json") << 401 << html << QByteArray("<h1>401</h1>") << "Error HTTP 401";
        // An HTML body is not shown to the user: a 500 gets the general server sentence. An empty
        // 404 has a sentence of its own, and a code without one, such as 418, is named by number.
        QTest::newRow("500 html") << 500 << html << QByteArray("<html>boom</html>")
                                  << "Error del servidor. Intenta nuevamente en unos minutos.";
        QTest::newRow("500 json error")
            << 500 << json << QByteArray(R"({"error":"Base de datos caida"})") << "Base de datos caida";
        QTest::newRow("404 empty") << 404 << Headers{} << QByteArray()
                                   << "No se encontro el recurso solicitado.";
        QTest::newRow("418 empty") << 418 << Headers{} << QByteArray() << "Error HTTP 418";
        QTest::newRow("error missing")
            << 400 << json << QByteArray(R"({"mensaje":"x"})") << "Error desconocido";
        QTest::newRow("error null") << 400 << json << QByteArray(R"({"error":null})") << "Error desconocido";
        QTest::newRow("error number") << 400 << json << QByteArray(R"({"error":42})") << "42";
        QTest::newRow("error fraction, shortest form")
            << 400 << json << QByteArray(R"({"error":0.1})") << "0.1";
        // The number is written out in full: -2.5e-7 has its first digit at the seventh decimal
        // place, hence -0.00000025.
        QTest::newRow("error small number, no exponent")
            << 400 << json << QByteArray(R"({"error":-2.5e-7})") << "-0.00000025";
        QTest::newRow("error flag") << 409 << json << QByteArray(R"({"error":false})") << "false";
        QTest::newRow("top level list") << 400 << json << QByteArray(R"(["error"])") << "Error HTTP 400";
        // The byte 0xFF cannot occur in UTF-8, so the body cannot be decoded as its type demands,
        // and the answer is treated as having no JSON at all.
        QTest::newRow("bad utf-8") << 400 << json << QByteArray("{\"error\":\"\xff\"}") << "Error HTTP 400";
        // With no Content-Type the body is read as Latin-1, where the byte 0xF1 is ñ; the same
        // byte read as UTF-8 would spoil the text.
        QTest::newRow("latin-1 without content type")
            << 409 << Headers{} << QByteArray("{\"error\":\"Ya existe el a\xf1o\"}")
            << QString::fromUtf8("Ya existe el año");
        // Status 200 is not enough: the body must parse, and then must be an object. The two ways
        // to miss this have different sentences.
        QTest::newRow("200 not json") << 200 << html << QByteArray("<html>ok</html>")
                                      << "La respuesta del servidor no es valida. Intenta nuevamente.";
        QTest::newRow("200 list instead of object")
            << 200 << json << QByteArray("[1]") << "La respuesta del servidor no tiene el formato esperado.";
    }

    void failureTranslation()
    {
        QFETCH(int, status);
        QFETCH(Headers, headers);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        m_server.enqueue(ScriptedResponse{status, headers, body});
        const auto outcome = login();
        QVERIFY(!outcome.value);
        QCOMPARE(outcome.error, expected);
        QCOMPARE(m_server.requests().size(), 1); // nothing is retried
    }

    void charsetDecoding_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("token");

        // The ñ is two bytes here, C3 B1, and the single byte F1 in the Latin-1 form below, so a
        // row decoded with the other charset cannot give "año".
        const QByteArray utf8 = QStringLiteral("{\"token\":\"año\"}").toUtf8();
        const QByteArray latin1 = QStringLiteral("{\"token\":\"año\"}").toLatin1();
        QTest::newRow("json without charset is utf-8") << QByteArray("application/json") << utf8 << "año";
        QTest::newRow("explicit utf-8") << QByteArray("text/plain; charset=UTF-8") << utf8 << "año";
        QTest::newRow("quoted charset") << QByteArray("application/json; charset=\"utf-8\"") << utf8 << "año";
        QTest::newRow("missing header is latin-1") << QByteArray() << latin1 << "año";
        // The two bytes C3 B1 come out as two characters, Ã and ±, because text/plain without a
        // charset is read as Latin-1 even when the bytes are UTF-8.
        QTest::newRow("text without charset is latin-1")
            << QByteArray("text/plain") << utf8 << QString::fromLatin1(QByteArray("a\xc3\xb1o"));
        QTest::newRow("unknown charset is latin-1")
            << QByteArray("application/json; charset=klingon") << latin1 << "año";
        QTest::newRow("explicit latin-1")
            << QByteArray("application/json; charset=iso-8859-1") << latin1 << "año";
    }

    void charsetDecoding()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, token);
        Headers headers;
        if (!contentType.isEmpty()) {
            headers.append({"Content-Type", contentType});
        }
        m_server.enqueue(ScriptedResponse{200, headers, body});
        const auto outcome = login();
        // Must come first: QCOMPARE leaves the test on a mismatch, so the value below is read only
        // after a call that succeeded.
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.value->value(QStringLiteral("token")).toString(), token);
    }

    void headerSets()
    {
        QCOMPARE(Api::headers(), (Api::HeaderMap{{"Content-Type", "application/json"}}));

        // An empty token is not the same as no token: it still gives an Authorization header, with
        // nothing after "Bearer ", but no X-Auth-Token.
        Api::setBearer(QString());
        QCOMPARE(Api::headers(),
                 (Api::HeaderMap{{"Content-Type", "application/json"}, {"Authorization", "Bearer "}}));

        Api::setBearer(QStringLiteral("t0k"));
        QCOMPARE(Api::headers(), (Api::HeaderMap{{"Content-Type", "application/json"},
                                                 {"Authorization", "Bearer t0k"},
                                                 {"X-Auth-Token", "t0k"}}));
        Api::setBearer(std::nullopt);
        QVERIFY(!Api::authHeader());
        QCOMPARE(Api::headers().size(), 1);
    }

    void urlsAreBuiltUnderTheRoot()
    {
        QCOMPARE(Api::u(QStringLiteral("orquidea_info.php?id=12")).toString(),
                 m_server.apiUrl().toString() + QStringLiteral("/orquidea_info.php?id=12"));
    }

    void loginSendsOrderedBodyWithoutTokenHeaders()
    {
        Api::setBearer(QStringLiteral("old"));
        m_server.enqueue(ScriptedResponse::json(200, R"({"token":"nuevo"})"));
        const auto outcome = run(Api::login(QStringLiteral(" Ana@x.org "), QStringLiteral("pa\"ss ñ")));
        QCOMPARE(outcome.value->value(QStringLiteral("token")).toString(), QStringLiteral("nuevo"));
        const RecordedRequest request = m_server.requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/api/admin_login.php"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/json"));
        QVERIFY(!request.headers.contains("authorization"));
        QVERIFY(!request.headers.contains("x-auth-token"));
        const QByteArray expected = "{\"email\":\" Ana@x.org \",\"password\":\"pa\\\"ss \xc3\xb1\"}";
        QCOMPARE(request.body, expected);
    }

    void timeoutGivesTheTimeoutSentence()
    {
        configureApiFor(m_server, std::chrono::milliseconds(200));
        ScriptedResponse slow = ScriptedResponse::json(200, R"({"token":"x"})");
        slow.delayMs = 1500;
        m_server.enqueue(slow);
        QCOMPARE(login().error,
                 QStringLiteral("La solicitud tardo demasiado. Verifica tu conexion e intenta nuevamente."));
    }

    void anAnswerAbortedAfterItsStatusIsNotRead()
    {
        // A caller may abort a request once its status is in (an upload cancelled late): the rest of
        // the answer is gone then, and reading it only made Qt warn about a device that is not open.
        ScriptedResponse large = ScriptedResponse::raw(200, QByteArray(64 * 1024, 'x'));
        // 32 MiB is 512 times the 64 KiB block, which leaves the body still on its way when the
        // status is in.
        large.repeatedTo = 32LL * 1024 * 1024;
        m_server.enqueue(large);
        QNetworkReply *reply = Api::network().get(Api::request(Api::u(QStringLiteral("x")), Api::HeaderMap()));
        connect(reply, &QNetworkReply::metaDataChanged, reply, &QNetworkReply::abort);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("not open")));
        // The abort after the status is not an error for the caller: the result keeps the 200 and
        // has an empty body.
        const auto answer = run(Api::guard(Api::awaitReply(reply, Api::TimeLimit::UntilStatus)));
        QVERIFY2(answer.value, qPrintable(answer.error));
        QCOMPARE(answer.value->status, 200);
        QVERIFY(answer.value->body.isEmpty());
    }

    void droppedConnectionIsAClientFailure()
    {
        // Qt's HTTP layer sends a request again (up to three times) on a connection that closed before
        // any answer; the failure only surfaces when every attempt is dropped.
        for (int i = 0; i < 4; ++i) {
            // Four drops make up the first attempt plus the three repeats.
            m_server.enqueue(ScriptedResponse::dropped());
        }
        QCOMPARE(login().error,
                 QStringLiteral("No se pudo conectar con el servidor. Intenta nuevamente en unos minutos."));
    }

    // Nobody listening gives the no-connection sentence, while a connection that opens and is then
    // lost gives the one about the server.
    void refusedConnectionIsASocketFailure()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        // Port 0 lets the system pick a free port. It has to be read before close(), after which
        // the server no longer reports it, and closing leaves a port where a connection is
        // refused.
        const quint16 closedPort = probe.serverPort();
        probe.close();
        ApiConfig config = Api::config();
        config.baseUrl = QUrl(QStringLiteral("https://127.0.0.1:%1/api").arg(closedPort));
        Api::configure(config);
        QCOMPARE(login().error,
                 QStringLiteral("Sin conexion a internet. Revisa tu red e intenta nuevamente."));
    }

    void untrustedCertificateIsRefused()
    {
        ApiConfig config = Api::config();
        // The server's certificate is accepted only through this list, so emptying it makes the
        // TLS handshake fail. No request is recorded, since that happens before any HTTP data is
        // sent.
        config.extraCaCertificates.clear();
        Api::configure(config);
        QCOMPARE(login().error,
                 QStringLiteral("No se pudo conectar con el servidor. Intenta nuevamente en unos minutos."));
        QCOMPARE(m_server.requests().size(), 0);
    }

    // An embedded authority is trusted beside the system's roots, not instead of them: every root of
    // the system's store is in the list once, and the embedded one too.
    void embeddedAuthorityIsAddedToTheSystemRoots()
    {
        const QList<QSslCertificate> extra = Api::config().extraCaCertificates;
        QVERIFY(!extra.isEmpty());
        const QList<QSslCertificate> trusted = TlsTrust::configuration(extra).caCertificates();
        const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
        QVERIFY(!system.isEmpty());
        for (const QSslCertificate &root : system) {
            QCOMPARE(trusted.count(root), 1);
        }
        QCOMPARE(trusted.count(extra.first()), 1);
        // The size check rules out entries from anywhere else. The set counts a root once even if
        // the system store lists it twice: with 140 distinct roots and one embedded authority, the
        // list must have 141 entries.
        QCOMPARE(trusted.size(), QSet<QSslCertificate>(system.cbegin(), system.cend()).size() + extra.size());
    }

    void cookiesAreNeitherKeptNorSent()
    {
        // The cookie is valid for the whole host for an hour, so a client that kept cookies would
        // send it with the second login.
        m_server.enqueue(ScriptedResponse{
            200,
            {{"Content-Type", "application/json"}, {"Set-Cookie", "sesion=abc; Path=/; Max-Age=3600"}},
            R"({"token":"x"})"});
        m_server.enqueue(ScriptedResponse::json(200, R"({"token":"y"})"));
        QVERIFY(login().value);
        QVERIFY(login().value);
        QCOMPARE(m_server.requests().size(), 2);
        QVERIFY(!m_server.requests().at(1).headers.contains("cookie"));
    }

    void validateAdminSession()
    {
        // No authorization installed: false at once, without a request.
        QCOMPARE(run(Api::validateAdminSession()).value, std::optional<bool>(false));
        QCOMPARE(m_server.requests().size(), 0);

        Api::setBearer(QStringLiteral("abc"));
        // The four answers are used in order by the four calls below. Only a 200 gives true; a 401
        // and a dropped connection both give false, and neither reaches the caller as an error.
        m_server.enqueue({ScriptedResponse::json(200, R"({"items":[]})"), ScriptedResponse::json(401, "{}"),
                          ScriptedResponse::raw(200, "not json at all"), ScriptedResponse::dropped()});
        QCOMPARE(run(Api::validateAdminSession()).value, std::optional<bool>(true));
        QCOMPARE(run(Api::validateAdminSession()).value, std::optional<bool>(false));
        QCOMPARE(run(Api::validateAdminSession()).value, std::optional<bool>(true)); // body is not read
        QCOMPARE(run(Api::validateAdminSession()).value, std::optional<bool>(false));

        const RecordedRequest first = m_server.requests().constFirst();
        QCOMPARE(first.method, QByteArray("GET"));
        QCOMPARE(first.target, QByteArray("/api/admin_users_list.php"));
        QCOMPARE(first.headers.value("authorization"), QByteArray("Bearer abc"));
        QCOMPARE(first.headers.value("x-auth-token"), QByteArray("abc"));
    }

    // Whitespace is trimmed first, so blanks alone count as empty, and " Exception: algo paso "
    // loses both its outer spaces and its prefix.
    void friendlyMessageOfOtherFailures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "   "
                               << "Ocurrio un error inesperado.";
        QTest::newRow("prefix removed") << " Exception: algo paso "
                                        << "algo paso";
        QTest::newRow("kept") << "Fallo raro"
                              << "Fallo raro";
    }

    void friendlyMessageOfOtherFailures()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Api::friendlyMessage(std::make_exception_ptr(std::runtime_error(text.toStdString()))),
                 expected);
    }
};

// Gives the tests a QCoreApplication, whose event loop the sockets, timers and awaited replies
// depend on.
QTEST_GUILESS_MAIN(TestApiCore)
#include "tst_api_core.moc"
