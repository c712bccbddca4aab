#include "storage/offline_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray answer(char fill, int size)
{
    return QByteArray(size, fill);
}

} // namespace

class TestOfflineStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    [[nodiscard]] QString file() const { return m_dir->filePath(QStringLiteral("offline.sqlite")); }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void keepsTheLastAnswerAcrossReopening()
    {
        {
            auto store = OfflineStore::open(file());
            QVERIFY(store);
            QVERIFY(store->put(QStringLiteral("eventos"), "[1]", 1000));
            QVERIFY(store->put(QStringLiteral("eventos"), "[1,2]", 2000));
            QVERIFY(store->put(QStringLiteral("buscar:Cattleya ñ"), "[3]", 3000));
        }
        auto store = OfflineStore::open(file());
        QVERIFY(store);
        QVERIFY(!store->wasRebuilt());
        const auto eventos = store->take(QStringLiteral("eventos"));
        QVERIFY(eventos);
        QCOMPARE(eventos->json, QByteArray("[1,2]"));
        QCOMPARE(eventos->savedAtMs, 2000);
        QCOMPARE(store->take(QStringLiteral("buscar:Cattleya ñ"))->json, QByteArray("[3]"));
        QVERIFY(!store->take(QStringLiteral("noticias:list")));
        // The replaced answer no longer counts: "eventos" + "[1,2]" and the search's key and text.
        QCOMPARE(store->contentBytes(), 7 + 5 + QByteArray("buscar:Cattleya ñ").size() + 3);
    }

    void pastTheBoundTheLeastRecentlyUsedGo()
    {
        // Each row is its 1-character key and 99 bytes of answer: three fit in 350 bytes, four do not.
        auto store = OfflineStore::open(file(), 350);
        QVERIFY(store);
        for (const char key : {'a', 'b', 'c'}) {
            QVERIFY(store->put(QString(QLatin1Char(key)), answer(key, 99), 1));
        }
        QVERIFY(store->take(QStringLiteral("a"))); // used: now "b" is the least recently used
        QVERIFY(store->put(QStringLiteral("d"), answer('d', 99), 2));
        QVERIFY(!store->take(QStringLiteral("b")));
        for (const char key : {'a', 'c', 'd'}) {
            QVERIFY2(store->take(QString(QLatin1Char(key))), &key);
        }
        QCOMPARE(store->contentBytes(), 300);

        // One answer larger than the whole bound is not kept, and the older one of its key goes too.
        QVERIFY(!store->put(QStringLiteral("c"), answer('c', 400), 3));
        QVERIFY(!store->take(QStringLiteral("c")));
        QCOMPARE(store->contentBytes(), 200);

        // A lower bound at the next start drops the least recently used at once: "a" was last taken
        // before "d".
        store.reset();
        auto smaller = OfflineStore::open(file(), 150);
        QVERIFY(smaller);
        QCOMPARE(smaller->contentBytes(), 100);
        QVERIFY(smaller->take(QStringLiteral("d")));
        QVERIFY(!smaller->take(QStringLiteral("a")));
    }

    void aDamagedFileIsDroppedAndRebuilt_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("truncated to half") << QStringLiteral("half");
        QTest::newRow("truncated inside the header") << QStringLiteral("header");
        QTest::newRow("overwritten with text") << QStringLiteral("text");
        QTest::newRow("pages in the middle zeroed") << QStringLiteral("zeroed");
    }

    void aDamagedFileIsDroppedAndRebuilt()
    {
        QFETCH(QString, damage);
        {
            auto store = OfflineStore::open(file());
            QVERIFY(store);
            for (int i = 0; i < 40; ++i) {
                QVERIFY(store->put(QStringLiteral("fotos:orquidea:%1").arg(i), answer('x', 4000), i));
            }
        }
        QFile raw(file());
        QVERIFY(raw.open(QIODevice::ReadWrite));
        const qint64 size = raw.size();
        QVERIFY(size > 100000);
        if (damage == QLatin1String("half")) {
            QVERIFY(raw.resize(size / 2));
        } else if (damage == QLatin1String("header")) {
            QVERIFY(raw.resize(60));
        } else if (damage == QLatin1String("text")) {
            QVERIFY(raw.resize(0));
            raw.write("this is not a database, just a stray file left where the store was\n");
        } else {
            raw.seek(size / 3);
            raw.write(QByteArray(int(size / 3), '\0'));
        }
        raw.close();

        auto store = OfflineStore::open(file());
        QVERIFY(store);
        QVERIFY(store->wasRebuilt());
        QCOMPARE(store->contentBytes(), 0);
        QVERIFY(!store->take(QStringLiteral("fotos:orquidea:1")));
        QVERIFY(store->put(QStringLiteral("eventos"), "[]", 5));
        store.reset();
        auto reopened = OfflineStore::open(file());
        QVERIFY(!reopened->wasRebuilt());
        QCOMPARE(reopened->take(QStringLiteral("eventos"))->json, QByteArray("[]"));
    }
};

QTEST_GUILESS_MAIN(TestOfflineStore)
#include "tst_offline_store.moc"
