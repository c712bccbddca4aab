// Benchmarks of the response cache and of decoding a large answer: the memory and disk layers with a
// 10 000-photo gallery list, the largest list the disk layer stores, and the two preference store backends.

#include "storage/preference_store.h"
#include "api/api.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

// Times JSON decoding, the memory and disk layers of the response cache, and the preference store
// backends, using made-up gallery lists. Functions ending in _data supply the rows for the
// benchmark of the same name, and input is built outside the QBENCHMARK blocks so that only the
// operation itself is timed. Benchmarks that store something open a newly numbered file in one
// temporary directory, so they start without entries from earlier ones. The declaration here lets
// a backend be used as a column type in those rows.
Q_DECLARE_METATYPE(PreferenceStore::Backend)

namespace {

// The id goes into the file name, so records grow slightly with its digits. Integer division puts
// three photos in a row on one orchid: ids 3, 4 and 5 all give 1.
QJsonObject photo(int id)
{
    QJsonObject record;
    record.insert(QStringLiteral("id"), id);
    record.insert(QStringLiteral("file_path"), QStringLiteral("uploads/orquideas/orq_%1_5f3a9c.jpg").arg(id));
    record.insert(QStringLiteral("orquidea_id"), id / 3);
    record.insert(QStringLiteral("genero"), QStringLiteral("Cattleya"));
    record.insert(QStringLiteral("especie"), QStringLiteral("trianae"));
    record.insert(QStringLiteral("variedad"), QStringLiteral("semialba"));
    record.insert(QStringLiteral("clon"), QStringLiteral("'Mi Clon'"));
    record.insert(QStringLiteral("created_at"), QStringLiteral("2024-03-07 18:30:00"));
    return record;
}

QJsonArray photos(int count)
{
    QJsonArray list;
    for (int i = 1; i <= count; ++i) {
        list.append(photo(i));
    }
    return list;
}

// Wraps the list in an object under "items", the form decodeAnswer() reads; the cache and store
// benchmarks use the bare array.
QByteArray answerBody(const QJsonArray &items)
{
    QJsonObject body;
    body.insert(QStringLiteral("items"), items);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

/// The most photos whose disk entry stays within the limit.
int largestStorable()
{
    int count = 0;
    // Tries the next hundred before accepting it, counting 40 bytes on top of the list's JSON. If
    // 300 photos fit and 400 do not, the result is 300, so it can be up to 99 short of the true
    // maximum, and it is 0 if not even 100 fit.
    while (QJsonDocument(photos(count + 100)).toJson(QJsonDocument::Compact).size() + 40 <
           Api::diskEntryLimit) {
        count += 100;
    }
    return count;
}

} // namespace

class BenchApiCache : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Numbers the files of both the cache and the backend benchmarks, so no two of them open the
    // same one.
    int m_files = 0;

    void configureCache()
    {
        ApiConfig config;
        // Only fills in the configuration: the benchmarks here make no requests.
        config.baseUrl = QUrl(QStringLiteral("https://127.0.0.1:1/api"));
        config.preferencesFile = m_dir.filePath(QStringLiteral("cache-%1.db").arg(++m_files));
        Api::configure(config);
    }

    // The second row depends on the current disk limit, so its name and size change with
    // Api::diskEntryLimit.
    static void addSizes()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("10000 photos") << 10000;
        const int storable = largestStorable();
        QTest::newRow(qPrintable(QStringLiteral("%1 photos (largest on disk)").arg(storable))) << storable;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("10000 photos: %lld bytes of JSON; largest list kept on disk: %d photos",
              qlonglong(answerBody(photos(10000)).size()), largestStorable());
    }

    void decodeAnswer_data() { addSizes(); }

    void decodeAnswer()
    {
        QFETCH(int, count);
        HttpResponse response;
        response.status = 200;
        response.headers.append(
            qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
        response.body = answerBody(photos(count));
        QJsonValue decoded;
        QBENCHMARK
        {
            decoded = Api::decodeJson(response);
        }
        // Checked after the timing, so that a decode that failed quickly cannot pass for a fast
        // one.
        QCOMPARE(decoded.toObject().value(QStringLiteral("items")).toArray().size(), count);
    }

    void memorySetGet_data() { addSizes(); }

    // Times a store and a lookup together. Q_ASSERT compiles to nothing in builds that define
    // QT_NO_DEBUG, so there the size check adds no time.
    void memorySetGet()
    {
        QFETCH(int, count);
        configureCache();
        const QJsonArray list = photos(count);
        QBENCHMARK
        {
            Api::cacheSet(QStringLiteral("galeria:fotos:all"), list);
            const std::optional<QJsonValue> hit = Api::cacheGet(QStringLiteral("galeria:fotos:all"));
            Q_ASSERT(hit && hit->toArray().size() == count);
        }
    }

    void diskSet_data() { addSizes(); }

    void diskSet()
    {
        // The 10 000-photo list is over the limit: this measures the encoding that finds it out.
        QFETCH(int, count);
        configureCache();
        const QJsonArray list = photos(count);
        QBENCHMARK
        {
            Api::cacheSetDisk(QStringLiteral("galeria:fotos:all"), list);
        }
        // Tells the rows apart by count: the 10000 row must leave nothing on disk and the other
        // must be stored. If the limit grows enough to hold 10000 photos, this expectation has to
        // change.
        QCOMPARE(Api::getPrefs()->text(Api::diskKey(QStringLiteral("galeria:fotos:all"))).has_value(),
                 count != 10000);
    }

    // Has a single size, because a list over the limit is not stored and there would be nothing to
    // read.
    void diskGet()
    {
        configureCache();
        const int count = largestStorable();
        Api::cacheSetDisk(QStringLiteral("galeria:fotos:all"), photos(count));
        QBENCHMARK
        {
            const std::optional<QJsonValue> hit = Api::cacheGetDisk(QStringLiteral("galeria:fotos:all"));
            Q_ASSERT(hit && hit->toArray().size() == count);
        }
    }

    // Gives four rows, each backend with 0 and with 10 other entries, to show whether the cost of
    // one write depends on what else the file holds.
    void backendWrite_data()
    {
        QTest::addColumn<PreferenceStore::Backend>("backend");
        QTest::addColumn<int>("otherEntries");
        for (const int others : {0, 10}) {
            QTest::addRow("sqlite, %d other entries", others) << PreferenceStore::Backend::Sqlite << others;
            QTest::addRow("qsettings, %d other entries", others)
                << PreferenceStore::Backend::Settings << others;
        }
    }

    void backendWrite()
    {
        // One disk write of the cache: the largest entry's text, then the index.
        QFETCH(PreferenceStore::Backend, backend);
        QFETCH(int, otherEntries);
        auto store =
            PreferenceStore::open(m_dir.filePath(QStringLiteral("backend-%1").arg(++m_files)), backend);
        QVERIFY(store);
        const QString entry =
            QString::fromUtf8(QJsonDocument(photos(largestStorable())).toJson(QJsonDocument::Compact));
        QStringList index;
        // Each of the other entries is as large as the measured one, so the larger rows hold
        // eleven big texts. They are written before the timing starts.
        for (int i = 0; i < otherEntries; ++i) {
            index.append(QStringLiteral("fotos:orquidea:%1").arg(i));
            store->setText(QStringLiteral("api_cache:") + index.last(), entry);
        }
        index.append(QStringLiteral("galeria:fotos:all"));
        QBENCHMARK
        {
            store->setText(QStringLiteral("api_cache:galeria:fotos:all"), entry);
            store->setTextList(QStringLiteral("api_cache:__keys__"), index);
        }
    }

    void backendRead_data() { backendWrite_data(); }

    void backendRead()
    {
        QFETCH(PreferenceStore::Backend, backend);
        QFETCH(int, otherEntries);
        const QString file = m_dir.filePath(QStringLiteral("backend-%1").arg(++m_files));
        const QString entry =
            QString::fromUtf8(QJsonDocument(photos(largestStorable())).toJson(QJsonDocument::Compact));
        {
            // The inner scope destroys the writing store before the file is opened again, so the
            // timed reads go through a store that did not write the data.
            auto store = PreferenceStore::open(file, backend);
            for (int i = 0; i < otherEntries; ++i) {
                store->setText(QStringLiteral("api_cache:fotos:orquidea:%1").arg(i), entry);
            }
            store->setText(QStringLiteral("api_cache:galeria:fotos:all"), entry);
        }
        // Opening is left out of the timing, and the repeated reads share this one store.
        auto store = PreferenceStore::open(file, backend);
        QBENCHMARK
        {
            const std::optional<QString> text = store->text(QStringLiteral("api_cache:galeria:fotos:all"));
            Q_ASSERT(text && text->size() == entry.size());
        }
    }
};

// Runs without a graphical application, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(BenchApiCache)
#include "bench_api_cache.moc"
