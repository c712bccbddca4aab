/*
 * Checks how Api's cached reads use a memory layer and a disk layer, by counting the requests that
 * reach a scripted local server. A test queues answers, starts reads and compares what the caller
 * gets and how many requests were sent, so a hit shows as an unchanged count. The clock is moved
 * by hand, and a restart empties the memory layer while the disk entries stay. Server, clock and
 * Api state are shared by the tests, which rely on the reset in init().
 */
#include "support/cache_fixture.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "api/api.h"
#include "api/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
const QByteArray eventosBody = R"({"items":[{"id":1,"nombre":"Expo Primavera"}]})";
// Sent with a 500 or 503. Seeing its error text in a result shows that the read went to the server
// and was not answered from a cache.
const QByteArray refusal = R"({"error":"Base de datos caida"})";

QJsonArray eventosItems()
{
    return QJsonDocument::fromJson(eventosBody).object().value(QStringLiteral("items")).toArray();
}
} // namespace

class TestApiCache : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;
    CacheFixture m_cache;

    [[nodiscard]] qsizetype requests() const { return m_server.requests().size(); }
    static Outcome<QJsonArray> eventos() { return run(Api::getEventos()); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }

    // Entries, index and clock live outside this object, and several tests count on finding the
    // clock at CacheFixture::startMs and both layers empty.
    void init()
    {
        m_cache.configure(m_server);
        m_server.clearRequests();
    }

    // The limit is inclusive: an entry 45 s old is served and one 46 s old is fetched again. The
    // two queued answers differ, so the value as well as the count tells which one was used.
    void memoryEntryLives45Seconds()
    {
        m_server.enqueue(
            {ScriptedResponse::json(200, eventosBody), ScriptedResponse::json(200, R"({"items":[]})")});
        QCOMPARE(eventos().value, eventosItems());
        CacheFixture::advanceSeconds(45);
        QCOMPARE(eventos().value, eventosItems());
        QCOMPARE(requests(), 1);
        CacheFixture::advanceSeconds(1);
        QCOMPARE(eventos().value, QJsonArray());
        QCOMPARE(requests(), 2);
        // An entry stored after "now" (the clock was set back) is not fresh in either layer.
        m_server.enqueue(ScriptedResponse::json(200, eventosBody));
        // The empty list was stored at 46 s; stepping back puts the clock at 36 s, which makes
        // that entry 10 s newer than now.
        CacheFixture::advanceSeconds(-10);
        QCOMPARE(eventos().value, eventosItems());
        QCOMPARE(requests(), 3);
    }

    void restartIsServedFromDiskWhileFresh_data()
    {
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<bool>("served");
        QTest::newRow("10 s") << 10 << true;
        QTest::newRow("45 s") << 45 << true;
        QTest::newRow("46 s") << 46 << false;
        QTest::newRow("60 s") << 60 << false;
        QTest::newRow("clock set back 10 s") << -10 << false;
    }

    void restartIsServedFromDiskWhileFresh()
    {
        QFETCH(int, secondsLater);
        QFETCH(bool, served);
        m_server.enqueue(ScriptedResponse::json(200, eventosBody));
        QCOMPARE(eventos().value, eventosItems());
        QVERIFY(CacheFixture::onDisk(QStringLiteral("eventos")));
        QCOMPARE(CacheFixture::diskIndex(), QStringList{QStringLiteral("eventos")});

        CacheFixture::advanceSeconds(secondsLater);
        CacheFixture::restart();
        if (served) {
            QCOMPARE(eventos().value, eventosItems());
            QCOMPARE(requests(), 1);
            return;
        }
        // The refetch fails, so what is left on disk is what the lookup did: the expired entry is gone.
        m_server.enqueue(ScriptedResponse::json(500, refusal));
        QCOMPARE(eventos().error, QStringLiteral("Base de datos caida"));
        QCOMPARE(requests(), 2);
        QVERIFY(!CacheFixture::onDisk(QStringLiteral("eventos")));
        QCOMPARE(CacheFixture::diskIndex(), QStringList());
    }

    void diskEntryLimit_data()
    {
        QTest::addColumn<int>("overLimit");
        QTest::newRow("exactly 350000 characters") << 0;
        QTest::newRow("one character over") << 1;
    }

    void diskEntryLimit()
    {
        // Two-byte letters: the limit counts characters, not bytes.
        QFETCH(int, overLimit);
        // Measures what surrounds the filler in the stored text: braces, key names, time and the
        // two quotes of an empty string. The time must have as many digits as the stored one,
        // hence the fixture's own start time.
        const qsizetype envelope = OrderedJson::object({{QStringLiteral("at"), double(CacheFixture::startMs)},
                                                        {QStringLiteral("value"), QJsonArray{QString()}}})
                                       .size();
        // Makes the whole stored text exactly the limit or one more. As ñ takes two bytes in
        // UTF-8, the accepted row holds 350000 characters but nearly 700000 bytes, so a limit
        // counted in bytes would refuse it.
        const QString filler(Api::diskEntryLimit + overLimit - envelope, QChar(0x00F1));
        m_server.enqueue(ScriptedResponse::json(200, "{\"items\":[\"" + filler.toUtf8() + "\"]}"));
        QCOMPARE(eventos().value, QJsonArray{filler});
        QCOMPARE(CacheFixture::onDisk(QStringLiteral("eventos")), overLimit == 0);
        QCOMPARE(CacheFixture::diskIndex().contains(QStringLiteral("eventos")), overLimit == 0);
        QCOMPARE(eventos().value, QJsonArray{filler}); // memory holds it either way
        QCOMPARE(requests(), 1);

        CacheFixture::restart();
        if (overLimit > 0) {
            m_server.enqueue(ScriptedResponse::json(200, R"({"items":[]})"));
        }
        QVERIFY(eventos().value);
        QCOMPARE(requests(), overLimit == 0 ? 1 : 2);
    }

    void unreadableDiskEntryIsAMissLeftInPlace_data()
    {
        QTest::addColumn<QString>("stored");
        const QString fresh = QString::number(CacheFixture::startMs);
        QTest::newRow("not json") << "{\"at\":" + fresh + ",\"value\":[";
        QTest::newRow("at missing") << "{\"value\":[1]}";
        QTest::newRow("at null") << "{\"at\":null,\"value\":[1]}";
        QTest::newRow("at as text") << "{\"at\":\"" + fresh + "\",\"value\":[1]}";
        QTest::newRow("value of no cached kind") << "{\"at\":" + fresh + ",\"value\":5}";
        QTest::newRow("top level list") << "[" + fresh + "]";
        QTest::newRow("empty") << "";
    }

    // Unlike an expired entry, which the lookup deletes, an entry that cannot be understood stays
    // on disk and in the index.
    void unreadableDiskEntryIsAMissLeftInPlace()
    {
        QFETCH(QString, stored);
        const QString key = Api::diskKey(QStringLiteral("eventos"));
        QVERIFY(CacheFixture::prefs().setText(key, stored));
        CacheFixture::prefs().setTextList(Api::diskIndexKey, {QStringLiteral("eventos")});
        // The refusal keeps the refetch from storing a good answer over the entry, so what the
        // test reads back is what the lookup left.
        m_server.enqueue(ScriptedResponse::json(500, refusal));
        QCOMPARE(eventos().error, QStringLiteral("Base de datos caida"));
        QCOMPARE(requests(), 1);
        QCOMPARE(CacheFixture::prefs().text(key), std::optional<QString>(stored));
        QCOMPARE(CacheFixture::diskIndex(), QStringList{QStringLiteral("eventos")});
    }

    // The directory of the preferences file does not exist, so nothing can be stored. The second
    // read still comes from memory; after the restart neither layer has the entry, and the second
    // queued answer is used.
    void unavailableStoreLeavesTheMemoryLayer()
    {
        ApiConfig config = Api::config();
        config.preferencesFile = QStringLiteral("/nonexistent-zefa-dir/preferences.db");
        Api::configure(config);
        m_server.enqueue(
            {ScriptedResponse::json(200, eventosBody), ScriptedResponse::json(200, eventosBody)});
        QCOMPARE(eventos().value, eventosItems());
        QCOMPARE(eventos().value, eventosItems());
        QCOMPARE(requests(), 1);
        CacheFixture::restart();
        QCOMPARE(eventos().value, eventosItems());
        QCOMPARE(requests(), 2);
    }

    void dropsReachBothLayers()
    {
        const QStringList keys{"fotos:orquidea:1", "eventos", "galeria:fotos:all", "fotos:orquidea:2",
                               "eventos"};
        for (const QString &key : keys) {
            Api::cacheSetAny(key, QJsonArray{key});
        }
        // Each key once, in the order first added.
        QCOMPARE(CacheFixture::diskIndex(),
                 (QStringList{"fotos:orquidea:1", "eventos", "galeria:fotos:all", "fotos:orquidea:2"}));

        // Matches from the start of the key only: both fotos:orquidea keys go, while
        // galeria:fotos:all, which has the same text in its middle, stays.
        Api::cacheRemovePrefix(QStringLiteral("fotos:"));
        QVERIFY(!Api::cacheGet(QStringLiteral("fotos:orquidea:1")));
        QVERIFY(!Api::cacheGet(QStringLiteral("fotos:orquidea:2")));
        QVERIFY(Api::cacheGet(QStringLiteral("eventos")));
        QVERIFY(!CacheFixture::onDisk(QStringLiteral("fotos:orquidea:2")));
        QVERIFY(CacheFixture::onDisk(QStringLiteral("galeria:fotos:all")));
        QCOMPARE(CacheFixture::diskIndex(), (QStringList{"eventos", "galeria:fotos:all"}));

        Api::invalidateAllDataCaches();
        QVERIFY(!Api::cacheGet(QStringLiteral("eventos")));
        QVERIFY(!CacheFixture::onDisk(QStringLiteral("eventos")));
        QVERIFY(!CacheFixture::onDisk(QStringLiteral("galeria:fotos:all")));
        QVERIFY(!CacheFixture::prefs().textList(Api::diskIndexKey));
        CacheFixture::restart();
        QVERIFY(!Api::cacheGetAny(QStringLiteral("eventos")));
    }

    // Each stored read adds its key to one shared index. If two of them started from the same old
    // list, the later save would lose the other's key.
    void readsFinishingTogetherAllReachTheIndex()
    {
        ScriptedResponse slow = ScriptedResponse::json(200, eventosBody);
        slow.delayMs = 100;
        m_server.enqueue({slow, slow, slow});
        // The tasks start running when they are created, so the three requests overlap. Giving
        // them the same delayed answer makes it unimportant which request takes which.
        QCoro::Task<QJsonArray> first = Api::getEventos();
        QCoro::Task<QJsonArray> second = Api::listOrquideasByEvento(4);
        QCoro::Task<QJsonArray> third = Api::getFotosOrquidea(9);
        QVERIFY(run(std::move(first)).value);
        QVERIFY(run(std::move(second)).value);
        QVERIFY(run(std::move(third)).value);
        QStringList index = CacheFixture::diskIndex();
        index.sort();
        QCOMPARE(index, (QStringList{"eventos", "fotos:orquidea:9", "orquideas:evento:4"}));
    }

    void readsOfOneKeyInFlightShareOneRequest_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("answer") << ScriptedResponse::json(200, eventosBody) << QString();
        QTest::newRow("refusal") << ScriptedResponse::json(503, refusal) << QStringLiteral("Base de datos caida");
    }

    // Only one answer is queued for the two reads, and both must end with it, be it a value or an
    // error.
    void readsOfOneKeyInFlightShareOneRequest()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, error);
        answer.delayMs = 100;
        m_server.enqueue(answer);
        QCoro::Task<QJsonArray> first = Api::getEventos();
        QCoro::Task<QJsonArray> second = Api::getEventos();
        const Outcome<QJsonArray> firstOutcome = run(std::move(first));
        const Outcome<QJsonArray> secondOutcome = run(std::move(second));
        QCOMPARE(requests(), 1);
        QCOMPARE(firstOutcome.error, error);
        QCOMPARE(secondOutcome.error, error);
        QCOMPARE(firstOutcome.value, secondOutcome.value);
        // Once it has landed, the next read is the cache's (or, after a failure, a request of its own).
        if (!error.isEmpty()) {
            m_server.enqueue(ScriptedResponse::json(200, eventosBody));
        }
        QVERIFY(eventos().value);
        QCOMPARE(requests(), error.isEmpty() ? 1 : 2);
    }

    void aDropWhileAReadIsInFlightKeepsItsAnswerOutOfTheCache_data()
    {
        QTest::addColumn<bool>("dropAll");
        QTest::newRow("by prefix") << false;
        QTest::newRow("everything") << true;
    }

    void aDropWhileAReadIsInFlightKeepsItsAnswerOutOfTheCache()
    {
        // A write lands while the older read is on its way: a read after the write sends a request of its
        // own, and the older answer, landing last, does not replace the newer one in the cache.
        QFETCH(bool, dropAll);
        ScriptedResponse older = ScriptedResponse::json(200, eventosBody);
        older.delayMs = 300;
        m_server.enqueue({older, ScriptedResponse::json(200, R"({"items":[]})")});
        QCoro::Task<QJsonArray> before = Api::getEventos();
        // Waits until the first request has reached the server, so that it takes the delayed
        // answer; otherwise the newer read could take it and the roles would swap.
        QTRY_COMPARE(requests(), 1);
        if (dropAll) {
            Api::invalidateAllDataCaches();
        } else {
            Api::cacheRemovePrefix(QStringLiteral("even"));
        }
        QCoro::Task<QJsonArray> after = Api::getEventos();
        const Outcome<QJsonArray> newer = run(std::move(after));
        QCOMPARE(newer.error, QString());
        QCOMPARE(newer.value, std::optional<QJsonArray>(QJsonArray()));
        // The older read still hands its own answer to its caller; only the storing of it is
        // suppressed.
        QCOMPARE(run(std::move(before)).value, eventosItems());
        QCOMPARE(requests(), 2);
        QCOMPARE(eventos().value, QJsonArray());
        CacheFixture::restart();
        QCOMPARE(eventos().value, QJsonArray());
        QCOMPARE(requests(), 2);
    }

    void expiredDiskEntryIsDroppedOnceTheRequestLeft()
    {
        m_server.enqueue(ScriptedResponse::json(200, eventosBody));
        QVERIFY(eventos().value);
        CacheFixture::restart();
        CacheFixture::advanceSeconds(60);
        m_server.enqueue(ScriptedResponse::json(503, refusal));
        // The task runs up to its first wait when it is created, and no event loop turns before
        // the two checks below, so the expired entry must already be gone while the request is
        // still unanswered.
        QCoro::Task<QJsonArray> read = Api::getEventos();
        QVERIFY(!CacheFixture::onDisk(QStringLiteral("eventos")));
        QVERIFY(CacheFixture::diskIndex().isEmpty());
        QCOMPARE(run(std::move(read)).error, QStringLiteral("Base de datos caida"));
    }
};

// Creates a QCoreApplication, enough for the event loop the network code needs. The moc include
// after it is required because a Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestApiCache)
#include "tst_api_cache.moc"
