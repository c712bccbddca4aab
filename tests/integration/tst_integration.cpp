/*
 * Drives the client's API calls and its session object against one real server, started once and
 * used by all tests, so what a test writes is visible to those after it. The API's configuration
 * and bearer token are shared by the whole process: the token is cleared before each test, and a
 * test that changes the address has to set it back. The helper run carries a call to its end and
 * gives its value and error, while runVoid gives only the error text, empty on success.
 */
#include "support/dropping_proxy.h"
#include "support/memory_credential_store.h"
#include "support/real_server.h"
#include "support/test_support.h"

#include "session/auth_provider.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QTest>

#include <qcoro/qcoronetworkreply.h>

namespace {

// Gives an empty object when no item matches, which callers test with isEmpty. An item without a
// whole-number id reads as 0, so 0 is not a useful id to look for.
QJsonObject findById(const QJsonArray &items, qint64 id)
{
    for (const QJsonValue &item : items) {
        if (item.toObject().value(QStringLiteral("id")).toInteger() == id) {
            return item.toObject();
        }
    }
    return {};
}

// The comparison is exact, case and accents included, and the first match wins. A missing key
// reads as an empty text, so an empty value would match an item that lacks the key.
QJsonObject findByName(const QJsonArray &items, const QString &key, const QString &value)
{
    for (const QJsonValue &item : items) {
        if (item.toObject().value(key).toString() == value) {
            return item.toObject();
        }
    }
    return {};
}

QByteArray smallPng()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// Fetches an address with the API's trust settings; yields the status and the body.
QCoro::Task<QPair<int, QByteArray>> fetch(QString address)
{
    // The address is a by-value parameter and so lives in the coroutine's own frame. A reference
    // to a caller's temporary could be dangling after the first suspension.
    QNetworkReply *reply = Api::network().get(Api::request(QUrl(address), {}));
    co_await qCoro(reply).waitForFinished();
    // Deletion waits for the event loop, so the reply can still be read in the next statement.
    // Without any HTTP answer the status attribute is invalid and gives 0.
    reply->deleteLater();
    co_return qMakePair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll());
}

} // namespace

// The client's session and endpoints against a real zefa-server with demo content.
class TestIntegration : public QObject
{
    Q_OBJECT

private:
    RealServer m_server;

    // Also called at the end of the proxy test, to lead the API back to the server itself.
    void useServer()
    {
        ApiConfig config;
        config.baseUrl = m_server.apiUrl();
        config.extraCaCertificates = m_server.caCertificates();
        config.timeout = std::chrono::milliseconds(15000);
        Api::configure(config);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The server has to be running before useServer asks it for its address and certificates.
        QVERIFY2(m_server.start(true), qPrintable(m_server.errorText()));
        useServer();
    }

    void init() { Api::clearBearer(); }

    void loginValidatesAndLogsOut()
    {
        auto store = std::make_unique<MemoryCredentialStore>();
        // The provider takes ownership of the store, so this plain pointer is kept to look inside
        // it. It is valid only while auth exists.
        MemoryCredentialStore *entries = store.get();
        AuthProvider auth(std::move(store));
        QCOMPARE(run(auth.login(QString::fromLatin1(RealServer::adminEmail),
                                QString::fromLatin1(RealServer::adminPassword)))
                     .value,
                 std::optional<bool>(true));
        QVERIFY(auth.isAdmin());
        QVERIFY(!entries->entries.value(QStringLiteral("token")).isEmpty());
        // The call takes no token: it relies on the bearer that the login left in the API.
        QCOMPARE(run(Api::validateAdminSession()).value, std::optional<bool>(true));

        // A restart with the stored token is an administrator at once.
        Api::clearBearer();
        // The second provider gets a copy of the stored entries, as a new process would find them.
        // With the bearer cleared just before, only the stored token can bring the session back.
        AuthProvider restarted(std::make_unique<MemoryCredentialStore>(*entries));
        QCOMPARE(runVoid(restarted.loadSession()), QString());
        QVERIFY(restarted.isAdmin());

        QCOMPARE(run(restarted.logout()).value, std::optional<bool>(true));
        // The lack of a session is an answer with the value false, not an error.
        QCOMPARE(run(Api::validateAdminSession()).value, std::optional<bool>(false));
    }

    void wrongPasswordShowsTheServersMessage()
    {
        const auto outcome =
            run(Api::login(QString::fromLatin1(RealServer::adminEmail), QStringLiteral("mala")));
        QVERIFY(!outcome.value);
        QVERIFY(!outcome.error.isEmpty());
        // A text beginning with "Error HTTP" carries just the status. The user must see what the
        // server says about the password instead.
        QVERIFY2(!outcome.error.startsWith(QStringLiteral("Error HTTP")), qPrintable(outcome.error));
    }

    void publicReadsHaveTheShapesScreensUse()
    {
        const QJsonArray eventos = *run(Api::getEventos()).value;
        QVERIFY(eventos.size() >= 8);
        const QJsonObject evento = eventos.first().toObject();
        QVERIFY(evento.value(QStringLiteral("id")).isDouble());
        QVERIFY(!evento.value(QStringLiteral("nombre")).toString().isEmpty());
        // Ten characters are the yyyy-MM-dd part, so the check also holds when a time follows the
        // date, as in 2026-03-15T00:00:00.
        QVERIFY(QDate::fromString(evento.value(QStringLiteral("fecha")).toString().left(10), Qt::ISODate)
                    .isValid());

        const auto orquideas =
            run(Api::listOrquideasByEvento(evento.value(QStringLiteral("id")).toInteger()));
        QCOMPARE(orquideas.error, QString());
        QVERIFY(!orquideas.value->isEmpty());
        const qint64 orquideaId = orquideas.value->first().toObject().value(QStringLiteral("id")).toInteger();

        const QJsonObject info = *run(Api::getOrquideaInfo(orquideaId)).value;
        QVERIFY(info.value(QStringLiteral("premios")).isArray());

        const QJsonArray galeria = *run(Api::getTodasLasFotosOrquideas()).value;
        QVERIFY(galeria.size() >= 150);
        const QJsonObject foto = galeria.first().toObject();
        for (const char *key : {"id", "file_path", "orquidea_id", "genero", "especie"}) {
            // The key doubles as the failure message, so a failed run names the field that is
            // missing.
            QVERIFY2(foto.contains(QLatin1String(key)), key);
        }
        // The address built from a stored path serves the image itself.
        const auto image =
            run(fetch(Api::orquideaFotoUrl(foto.value(QStringLiteral("file_path")).toString())));
        QCOMPARE(image.value->first, 200);
        // A status of 200 could also come with a page of text, so the body has to decode as an
        // image.
        QVERIFY(!QImage::fromData(image.value->second).isNull());

        const QJsonArray noticias = *run(Api::getNoticias()).value;
        QVERIFY(noticias.size() >= 6);
        const qint64 noticiaId = noticias.first().toObject().value(QStringLiteral("id")).toInteger();
        QVERIFY(run(Api::getNoticia(noticiaId))
                    .value->value(QStringLiteral("body_html"))
                    .toString()
                    .contains(QLatin1String("<p")));
    }

    void searchIgnoresCaseAndAccents()
    {
        const QJsonArray eventos = *run(Api::getEventos()).value;
        const QString nombre = eventos.first().toObject().value(QStringLiteral("nombre")).toString();
        // The word comes from the data itself, so there must be at least one hit. Upper case and
        // the blanks added around it must make no difference to the search.
        const QString word = nombre.split(QLatin1Char(' ')).constFirst().toUpper();
        const auto results = run(Api::buscarGlobal(QStringLiteral("  ") + word + QStringLiteral("  ")));
        QCOMPARE(results.error, QString());
        QVERIFY(!results.value->isEmpty());
        const QJsonObject first = results.value->first().toObject();
        for (const char *key : {"tipo", "id", "titulo", "subtitulo"}) {
            QVERIFY2(first.contains(QLatin1String(key)), key);
        }
        const auto accented = run(Api::buscarGlobal(QStringLiteral("ORQUÍDEA")));
        const auto plain = run(Api::buscarGlobal(QStringLiteral("orquidea")));
        // The two spellings differ in case and in the accent. Only the number of hits is compared,
        // not the hits themselves.
        QCOMPARE(accented.value->size(), plain.value->size());
    }

    void administratorWritesRoundTrip()
    {
        const QString token = run(Api::login(QString::fromLatin1(RealServer::adminEmail),
                                             QString::fromLatin1(RealServer::adminPassword)))
                                  .value->value(QStringLiteral("token"))
                                  .toString();
        Api::setBearer(token);

        // Exhibition: create, see it (the write dropped the cached list), edit, delete.
        QCOMPARE(run(Api::getEventos()).error, QString());
        // Quotes, accented letters and angle brackets have to survive the way to the server and
        // back unchanged, because the new exhibition is then looked up by this exact name.
        const QString nombre = QStringLiteral("Exposición de prueba \"Ñandú\" <b>");
        QCOMPARE(runVoid(Api::createEvento(nombre, QStringLiteral("2026-03-14"), QStringLiteral("Sala 2"))),
                 QString());
        // The creation reports only success or failure here, so the id has to be taken from the
        // list.
        QJsonObject creado = findByName(*run(Api::getEventos()).value, QStringLiteral("nombre"), nombre);
        QVERIFY(!creado.isEmpty());
        const qint64 eventoId = creado.value(QStringLiteral("id")).toInteger();
        QCOMPARE(runVoid(Api::updateEvento(eventoId, nombre, QStringLiteral("2026-03-15"), std::nullopt)),
                 QString());
        QCOMPARE(findById(*run(Api::getEventos()).value, eventoId)
                     .value(QStringLiteral("fecha"))
                     .toString()
                     .left(10),
                 QStringLiteral("2026-03-15"));

        // Entry with an award, a photo uploaded and deleted.
        OrderedJson::Members orquidea{{QStringLiteral("genero"), QStringLiteral("Cattleya")},
                                      {QStringLiteral("especie"), QStringLiteral("walkeriana")}};
        QList<OrderedJson::Members> premios{
            {{QStringLiteral("premio"), QStringLiteral("Cultivo")}, {QStringLiteral("puntaje"), 85}}};
        const auto created = run(Api::createOrquideaFull(eventoId, orquidea, premios));
        QCOMPARE(created.error, QString());
        // Unlike the exhibition's, this creation yields the id of the new entry, which the photo
        // calls below need.
        const qint64 orquideaId = *created.value;
        QCOMPARE(run(Api::listOrquideasByEvento(eventoId)).value->size(), 1);

        // The name tries to climb out of its directory. The upload must still succeed, and the
        // photo must be served from the path the server chose to store.
        QCOMPARE(
            runVoid(Api::uploadOrquideaFoto(orquideaId, smallPng(), QStringLiteral("../../etc/passwd.png"))),
            QString());
        const QJsonArray fotos = *run(Api::getFotosOrquidea(orquideaId)).value;
        QCOMPARE(fotos.size(), 1);
        const QString url =
            Api::orquideaFotoUrl(fotos.first().toObject().value(QStringLiteral("file_path")).toString());
        QCOMPARE(run(fetch(url)).value->first, 200);
        // Takes the id of the photo, not that of the entry it belongs to.
        QCOMPARE(runVoid(Api::deleteOrquideaFoto(
                     fotos.first().toObject().value(QStringLiteral("id")).toInteger())),
                 QString());
        QVERIFY(run(Api::getFotosOrquidea(orquideaId)).value->isEmpty());

        // Deleting the exhibition takes its entries along.
        QCOMPARE(runVoid(Api::deleteEvento(eventoId)), QString());
        QVERIFY(findById(*run(Api::getEventos()).value, eventoId).isEmpty());
        // The entry was never deleted by itself, so an error here shows that it went with its
        // exhibition.
        QVERIFY(!run(Api::getOrquideaInfo(orquideaId)).error.isEmpty());
    }

    void administratorAccounts()
    {
        const auto answer = run(Api::login(QString::fromLatin1(RealServer::adminEmail),
                                           QString::fromLatin1(RealServer::adminPassword)));
        Api::setBearer(answer.value->value(QStringLiteral("token")).toString());

        // A wrong master password gives an error text, the right one gives none.
        QVERIFY(!runVoid(Api::checkMasterPassword(QStringLiteral("no es"))).isEmpty());
        QCOMPARE(runVoid(Api::checkMasterPassword(QString::fromLatin1(RealServer::masterPassword))),
                 QString());

        const QString email = QStringLiteral("segunda@zefa.test");
        QCOMPARE(
            runVoid(Api::adminUsersCreate(QStringLiteral("Segunda"), email, QStringLiteral("otra-clave-9"))),
            QString());
        const QJsonObject cuenta =
            findByName(*run(Api::adminUsersList()).value, QStringLiteral("email"), email);
        QVERIFY(!cuenta.isEmpty());
        const qint64 id = cuenta.value(QStringLiteral("id")).toInteger();
        QCOMPARE(runVoid(Api::adminUsersUpdate(id, QStringLiteral("Segunda B"), email, false)), QString());
        QCOMPARE(findById(*run(Api::adminUsersList()).value, id).value(QStringLiteral("activo")).toInt(), 0);
        // An inactive account cannot log in.
        QVERIFY(!run(Api::login(email, QStringLiteral("otra-clave-9"))).error.isEmpty());
        QCOMPARE(runVoid(Api::adminUsersDelete(id)), QString());
        QVERIFY(findById(*run(Api::adminUsersList()).value, id).isEmpty());
    }

    void writesWithoutSessionAreRefused()
    {
        // The two halves differ: first a token the server never issued, then no token at all. Each
        // has its own message, and both are compared word for word.
        Api::setBearer(QStringLiteral("forjado"));
        QCOMPARE(runVoid(Api::createEvento(QStringLiteral("x"), QStringLiteral("2026-01-01"), std::nullopt)),
                 QStringLiteral("Sesion expirada o no autorizada. Inicia sesion de nuevo."));
        Api::clearBearer();
        QCOMPARE(runVoid(Api::uploadOrquideaFoto(1, smallPng(), QStringLiteral("a.png"))),
                 QStringLiteral("No autorizado"));
    }

    // Qt sends a write again when its connection closes before the answer; the server has done the
    // work by then. The write's idempotency key makes the second arrival answer without a second row.
    void aWriteWhoseAnswerIsLostIsStoredOnce()
    {
        DroppingProxy proxy(quint16(m_server.apiUrl().port()));
        QVERIFY(proxy.listen());
        ApiConfig config;
        QUrl viaProxy = m_server.apiUrl();
        // Only the port changes. The host stays the same, so the server's certificate still fits
        // the address used through the proxy.
        viaProxy.setPort(proxy.port());
        config.baseUrl = viaProxy;
        config.extraCaCertificates = m_server.caCertificates();
        config.timeout = std::chrono::milliseconds(15000);
        Api::configure(config);

        const auto answer = run(Api::login(QString::fromLatin1(RealServer::adminEmail),
                                           QString::fromLatin1(RealServer::adminPassword)));
        QCOMPARE(answer.error, QString());
        Api::setBearer(answer.value->value(QStringLiteral("token")).toString());
        QCOMPARE(run(Api::getEventos()).error, QString());

        const QString nombre = QStringLiteral("Exposición enviada dos veces");
        // The login and the list have already gone through the proxy. Resetting here, right before
        // arming, makes the counts below cover the write alone.
        proxy.resetCounts();
        proxy.armDrop();
        const QString error =
            runVoid(Api::createEvento(nombre, QStringLiteral("2026-05-02"), QStringLiteral("Sala 1")));
        // These two checks show that the case really arose: one answer was lost and the request
        // went out again. Without them a single stored row would prove nothing.
        QCOMPARE(proxy.droppedAnswers(), 1);
        QVERIFY2(proxy.requestBursts() >= 2, "the write was not sent again");
        QCOMPARE(error, QString());

        // All matches are counted, since findByName stops at the first one and would not notice a
        // duplicate.
        int stored = 0;
        for (const QJsonValue &item : *run(Api::getEventos()).value) {
            stored += item.toObject().value(QStringLiteral("nombre")).toString() == nombre ? 1 : 0;
        }
        QCOMPARE(stored, 1);
        // The proxy ends with this test, so the API must not go on pointing at its port in the
        // tests that follow.
        useServer();
    }

    void forgedTokenIsNotAccepted()
    {
        Api::setBearer(QStringLiteral("0123456789abcdef"));
        QCOMPARE(run(Api::validateAdminSession()).value, std::optional<bool>(false));
    }
};

// A core application is enough here: QImage encodes and decodes without a display.
QTEST_GUILESS_MAIN(TestIntegration)
#include "tst_integration.moc"
