/*
 * Checks the way of a thumbnail from its web address to a scaled picture: first the decoding by
 * itself, then the loader with its memory and disk caches against a scripted server, and last the
 * eviction of the disk cache. The helper load turns the loader's callback into a shared record,
 * which the tests poll through isDone. Answers are queued before the request that takes them, and
 * the number of requests the server saw tells whether a cache or the network answered. Tests wait
 * for the workers to finish before they look at the disk.
 */
#include "support/test_server.h"

#include "images/image_decoding.h"
#include "images/thumbnail_disk_cache.h"
#include "images/thumbnail_loader.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

// The gradient covers the whole rectangle, so none of the image's uninitialised pixels remain. The
// painter must end before the image is encoded.
QByteArray photoJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, Qt::darkGreen);
    gradient.setColorAt(1, Qt::magenta);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    return encoded(image, "jpeg");
}

/// What one load delivered.
struct Delivery
{
    // Guards the other fields, as the callback may run on a worker thread while the test polls.
    // Tests read image and error without the lock, but only after isDone has returned true.
    QMutex mutex;
    bool done = false;
    QImage image;
    QString error;
};

// The callback holds its own reference to the record, so a late delivery still has somewhere to
// write when a failed check has already ended the test. The job must be complete before it is
// handed over, because the loader may deliver inside this very call, as it does for a memory hit
// or a refused address.
std::shared_ptr<Delivery> load(ThumbnailLoader &loader, const QUrl &url, int width)
{
    auto delivery = std::make_shared<Delivery>();
    auto job = std::make_shared<ThumbnailJob>();
    job->url = url;
    job->width = width;
    job->deliver = [delivery](const QImage &image, const QString &error) {
        const QMutexLocker lock(&delivery->mutex);
        delivery->image = image;
        delivery->error = error;
        delivery->done = true;
    };
    loader.load(job);
    return delivery;
}

bool isDone(const std::shared_ptr<Delivery> &delivery)
{
    const QMutexLocker lock(&delivery->mutex);
    return delivery->done;
}

} // namespace

class TestThumbnailPipeline : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;

    // Several loaders given the same directory act like successive runs of the program. The
    // timeout of 3 s is shorter than the 5 s QTRY_VERIFY waits by default, so a stuck request
    // shows up as a delivered error.
    ThumbnailSettings settingsIn(const QString &directory) const
    {
        ThumbnailSettings settings;
        settings.cacheDirectory = directory;
        settings.extraCaCertificates = {TestServer::certificate()};
        settings.timeout = std::chrono::milliseconds(3000);
        return settings;
    }

    QUrl photoUrl(const QString &name) const
    {
        QUrl url = m_server.apiUrl();
        url.setPath(QStringLiteral("/uploads/orquideas/") + name);
        return url;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }
    void init() { m_server.clearRequests(); }

    void decodesAtTheRequestedWidthWithoutUpscaling_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("expected");
        // Only the width is bounded and the height follows: 1500 * 300 / 2000 = 225, and 2000 *
        // 360 / 1500 = 480, which is more than the width asked for. A source 200 wide is left
        // alone when 720 is requested.
        QTest::newRow("large landscape") << QSize(2000, 1500) << 300 << QSize(300, 225);
        QTest::newRow("large portrait") << QSize(1500, 2000) << 360 << QSize(360, 480);
        QTest::newRow("smaller than asked") << QSize(200, 100) << 720 << QSize(200, 100);
    }

    void decodesAtTheRequestedWidthWithoutUpscaling()
    {
        QFETCH(QSize, source);
        QFETCH(int, width);
        QFETCH(QSize, expected);
        const auto result = ImageDecoding::decodeAtWidth(photoJpeg(source.width(), source.height()), width);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.image.size(), expected);
    }

    void refusesPicturesBeyondThePixelLimitAndGarbage()
    {
        QImage huge(9000, 9000, QImage::Format_Mono); // 81 megapixels, a few kilobytes as PNG
        huge.fill(0);
        const QByteArray bomb = encoded(huge, "png");
        // Makes sure the file really is small, so that the refusal has to come from the picture's
        // dimensions and not from its size in bytes.
        QVERIFY(bomb.size() < 2 * 1024 * 1024);
        QVERIFY(!ImageDecoding::decodeAtWidth(bomb, 300).error.isEmpty());
        // A server may answer with a page of text where a photo was expected; this must give an
        // error, not an empty picture without one.
        QVERIFY(!ImageDecoding::decodeAtWidth("<html>not found</html>", 300).error.isEmpty());
    }

    void onlyWebAddressesAndClampedWidths()
    {
        QVERIFY(ImageDecoding::isWebUrl(QUrl("https://example.org/a.jpg")));
        QVERIFY(ImageDecoding::isWebUrl(QUrl("HTTP://example.org/a.jpg")));
        QVERIFY(!ImageDecoding::isWebUrl(QUrl("file:///etc/passwd")));
        QVERIFY(!ImageDecoding::isWebUrl(QUrl("qrc:/qt/qml/Zefa/assets/logo.svg")));
        QVERIFY(!ImageDecoding::isWebUrl(QUrl("data:image/png;base64,AAAA")));
        // The right scheme is not enough, the address must name a host as well.
        QVERIFY(!ImageDecoding::isWebUrl(QUrl("https:///nohost.jpg")));
        // Widths are held between 180 and 720. Zero is no small width to be raised to 180: it gets
        // the largest.
        QCOMPARE(ImageDecoding::thumbnailWidthFor(100), 180);
        QCOMPARE(ImageDecoding::thumbnailWidthFor(5000), 720);
        QCOMPARE(ImageDecoding::thumbnailWidthFor(0), 720);
    }

    void downloadsOnceThenServesFromDiskAndMemory()
    {
        QTemporaryDir dir;
        m_server.enqueue(ScriptedResponse{200, {{"Content-Type", "image/jpeg"}}, photoJpeg(2000, 1500)});
        {
            // Three loaders in turn use one directory. Each starts with an empty memory, so what a
            // later one finds without a request can only come from the disk.
            ThumbnailLoader loader(settingsIn(dir.path()));
            const auto first = load(loader, photoUrl("a.jpg"), 300);
            QTRY_VERIFY(isDone(first));
            QVERIFY2(first->error.isEmpty(), qPrintable(first->error));
            QCOMPARE(first->image.width(), 300);
            // The delivery does not prove that the file has been written, so the workers must
            // finish before the directory is examined.
            loader.waitForWorkers();
            QCOMPARE(m_server.requests().size(), 1);
            QVERIFY(loader.diskCache().totalBytes() > 0);
            // The copy on disk is no wider than asked.
            const QStringList files = QDir(dir.path()).entryList(QDir::Files);
            // Exactly one file also means that no temporary file was left beside the thumbnail.
            QCOMPARE(files.size(), 1);
            QCOMPARE(QImage(dir.path() + "/" + files.first()).width(), 300);

            // Same loader: memory, even once the disk copy is gone.
            QFile::remove(dir.path() + "/" + files.first());
            const auto again = load(loader, photoUrl("a.jpg"), 300);
            QVERIFY(isDone(again)); // answered at once
            QCOMPARE(again->image.width(), 300);
        }
        m_server.enqueue(ScriptedResponse{200, {{"Content-Type", "image/jpeg"}}, photoJpeg(2000, 1500)});
        {
            // Memory is empty and the file was removed above, so this load has to go to the
            // server, which makes two requests. It also puts the file back for the next block.
            ThumbnailLoader loader(settingsIn(dir.path()));
            const auto refetched = load(loader, photoUrl("a.jpg"), 300);
            QTRY_VERIFY(isDone(refetched));
            QCOMPARE(m_server.requests().size(), 2);
            // The copy must be complete on disk before the next loader looks for it.
            loader.waitForWorkers();
        }
        {
            // A new process (fresh memory) finds the copy on disk.
            ThumbnailLoader loader(settingsIn(dir.path()));
            const auto fromDisk = load(loader, photoUrl("a.jpg"), 300);
            QTRY_VERIFY(isDone(fromDisk));
            QCOMPARE(fromDisk->image.width(), 300);
            QCOMPARE(m_server.requests().size(), 2);
            // Another width is another thumbnail.
            m_server.enqueue(ScriptedResponse{200, {{"Content-Type", "image/jpeg"}}, photoJpeg(2000, 1500)});
            const auto wider = load(loader, photoUrl("a.jpg"), 600);
            QTRY_VERIFY(isDone(wider));
            QCOMPARE(wider->image.width(), 600);
            QCOMPARE(m_server.requests().size(), 3);
        }
    }

    void failuresAreReportedNotCached()
    {
        QTemporaryDir dir;
        ThumbnailLoader loader(settingsIn(dir.path()));
        const auto local = load(loader, QUrl("file:///etc/hostname"), 300);
        // Checked without waiting: an address that is not a web address is refused within the
        // call, and the server sees nothing.
        QVERIFY(isDone(local));
        QVERIFY(!local->error.isEmpty());
        QCOMPARE(m_server.requests().size(), 0);

        m_server.enqueue(ScriptedResponse::json(404, R"({"error":"no"})"));
        const auto missing = load(loader, photoUrl("missing.jpg"), 300);
        QTRY_VERIFY(isDone(missing));
        QVERIFY(!missing->error.isEmpty());
        QVERIFY(missing->image.isNull());

        // Status and content type are those of a good answer, so only the decoding can find the
        // failure.
        m_server.enqueue(ScriptedResponse{200, {{"Content-Type", "image/jpeg"}}, "not a picture"});
        const auto broken = load(loader, photoUrl("broken.jpg"), 300);
        QTRY_VERIFY(isDone(broken));
        QVERIFY(!broken->error.isEmpty());
        loader.waitForWorkers();
        QCOMPARE(loader.diskCache().totalBytes(), 0);
    }

    // A thumbnail is taken only from the server its address names: a redirect there is followed, one
    // elsewhere ("localhost" is this same server under another name) fails before any request.
    void redirectsStayOnThePhotosServer()
    {
        QTemporaryDir dir;
        ThumbnailLoader loader(settingsIn(dir.path()));
        // A relative Location resolves against the address of the request and so stays on the same
        // server.
        m_server.enqueue({ScriptedResponse{302, {{"Location", "/uploads/orquideas/b.jpg"}}, {}},
                          ScriptedResponse{200, {{"Content-Type", "image/jpeg"}}, photoJpeg(40, 30)}});
        const auto followed = load(loader, photoUrl("a.jpg"), 300);
        QTRY_VERIFY(isDone(followed));
        QVERIFY2(followed->error.isEmpty(), qPrintable(followed->error));
        QCOMPARE(m_server.requests().size(), 2);

        QUrl elsewhere = photoUrl("c.jpg");
        elsewhere.setHost(QStringLiteral("localhost"));
        m_server.enqueue(ScriptedResponse{302, {{"Location", elsewhere.toEncoded()}}, {}});
        const auto refused = load(loader, photoUrl("d.jpg"), 300);
        QTRY_VERIFY(isDone(refused));
        QVERIFY(!refused->error.isEmpty());
        QTest::qWait(100); // a request that should not exist has had time to arrive
        // The count runs on from the two requests above. The third is d.jpg, and a fourth would
        // mean that the redirect to the other host was followed.
        QCOMPARE(m_server.requests().size(), 3);
        loader.waitForWorkers();
    }

    void keepsAndSendsNoCookies()
    {
        QTemporaryDir dir;
        ThumbnailLoader loader(settingsIn(dir.path()));
        ScriptedResponse first{200, {{"Content-Type", "image/jpeg"}}, photoJpeg(40, 30)};
        first.headers.append(
            qMakePair(QByteArray("Set-Cookie"), QByteArray("visita=1; Path=/; Max-Age=3600")));
        m_server.enqueue({first, ScriptedResponse{200, {{"Content-Type", "image/jpeg"}}, photoJpeg(40, 30)}});
        // The second load starts only after the first has been delivered, when a kept cookie would
        // already be there to send.
        const auto a = load(loader, photoUrl("a.jpg"), 300);
        QTRY_VERIFY(isDone(a));
        const auto b = load(loader, photoUrl("b.jpg"), 300);
        QTRY_VERIFY(isDone(b));
        loader.waitForWorkers();
        QCOMPARE(m_server.requests().size(), 2);
        QVERIFY(!m_server.requests().at(1).headers.contains("cookie"));
    }

    void diskCacheEvictsTheLeastRecentlyUsed()
    {
        QTemporaryDir dir;
        // Three blocks of 3 KiB make 9 KiB and fit. The fourth makes 12 KiB, and dropping one
        // brings the total back to 9 KiB.
        ThumbnailDiskCache cache(dir.path(), 10 * 1024);
        const QByteArray block(3 * 1024, 'x');
        cache.write("a", block);
        // The short pauses put the uses at distinct times, so their order is clear even when it is
        // judged by a millisecond clock.
        QTest::qWait(5);
        cache.write("b", block);
        QTest::qWait(5);
        cache.write("c", block);
        QTest::qWait(5);
        QVERIFY(cache.read("a")); // a is now the most recent
        QTest::qWait(5);
        cache.write("d", block); // 12 KiB > 10 KiB: b goes
        QVERIFY(cache.totalBytes() <= 10 * 1024);
        QVERIFY(cache.read("a"));
        QVERIFY(!cache.read("b"));
        QVERIFY(cache.read("d"));

        // The limit holds for what an earlier run left behind too.
        ThumbnailDiskCache smaller(dir.path(), 4 * 1024);
        // Nothing is written through the new cache, yet the 9 KiB already in the directory must
        // shrink. Two blocks would still be 6 KiB, so at most one can stay.
        QVERIFY(smaller.totalBytes() <= 4 * 1024);
    }
};

QTEST_MAIN(TestThumbnailPipeline)
#include "tst_thumbnail_pipeline.moc"
