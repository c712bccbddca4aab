// The image loading the views use: the thumbnail provider's responses, and the full photos of the
// viewer through the engine's network access, against the scripted test server.

#include "support/test_server.h"

#include "images/image_decoding.h"
#include "images/thumbnail_image_provider.h"
#include "images/viewer_network_factory.h"

#include <QBuffer>
#include <QImageWriter>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageResponse>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// The macro refers to the plugin's static symbol, so the linker keeps it and its types get
// registered. Without the two imports the QML text in viewerPhoto could not resolve its Zefa
// modules in a static build.
Q_IMPORT_QML_PLUGIN(ZefaPlugin)
Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)

namespace {

QByteArray jpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

ScriptedResponse photo(QSize size)
{
    return ScriptedResponse{200, {{"Content-Type", "image/jpeg"}}, jpeg(size)};
}

/// The item named `name` under `item`, through the visual tree (a Repeater's items are not its
/// QObject children).
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    // Depth first, the item itself before its children, so the first match on the way down wins.
    // The item must not be null. Null comes back when nothing in the subtree bears the name.
    if (item->objectName() == name) {
        return item;
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Lets a unique_ptr own a response that the QML engine would otherwise delete, since these tests
// call the provider without an engine.
struct ResponseDeleter
{
    void operator()(QQuickImageResponse *response) const { delete response; }
};

} // namespace

// The server is shared by all tests, while each test makes its own temporary directory and its own
// provider or network factory, so no cached photo passes from one row to the next. The directory
// is declared before its users and therefore removed after they are gone.
class TestImageViews : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;

    // Only the path of the API address is replaced. Scheme, host and port stay, so a photo counts
    // as being on the same server as the API.
    QUrl photoUrl(const QString &name) const
    {
        QUrl url = m_server.apiUrl();
        url.setPath(QStringLiteral("/uploads/orquideas/") + name);
        return url;
    }

    /// The viewer's photo item, loading `url` through `engine` (kept by `root`).
    static QQuickItem *viewerPhoto(QQmlEngine &engine, const QUrl &url, std::unique_ptr<QObject> &root)
    {
        QQmlComponent component(&engine);
        // No window is needed: the fixed 1280 x 800 root gives the photo its page, and the sizes
        // expected by the decoding test are worked out from it. The address is pasted into the
        // text as a QML string literal.
        component.setData(QStringLiteral(R"(
            import QtQuick
            import Zefa
            import Zefa.Core
            Item {
                width: 1280
                height: 800
                OrquideaFotoViewerScreenState { id: viewerState; imageUrl: "%1" }
                OrquideaFotoViewerImage { anchors.fill: parent; screenState: viewerState }
            })")
                              .arg(url.toString())
                              .toUtf8(),
                          QUrl());
        // The caller's pointer owns the whole tree, and the item returned below is only borrowed
        // from it. The caller must keep root alive as long as it uses the item, and let it go
        // before the engine.
        root.reset(component.create());
        if (!root) {
            qWarning() << component.errorString();
            return nullptr;
        }
        QQuickItem *image = nullptr;
        // Waiting runs the event loop, so a photo item created after the root is found too. The
        // lambda stores its latest result in image.
        const bool found = QTest::qWaitFor([&] {
            return (image = findItem(qobject_cast<QQuickItem *>(root.get()), QStringLiteral("viewerPhoto"))) !=
                   nullptr;
        });
        return found ? image : nullptr;
    }

    ThumbnailSettings thumbnailSettings(const QTemporaryDir &dir) const
    {
        ThumbnailSettings settings;
        settings.cacheDirectory = dir.path();
        settings.extraCaCertificates = {TestServer::certificate()};
        // Longer than the 8 s answer delay of the cancellation test, so a connection that closes
        // early there was not closed by this timeout.
        settings.timeout = std::chrono::milliseconds(10000);
        return settings;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_server.start()); }
    void init() { m_server.clearRequests(); }

    void cancelledThumbnailFinishesAndAbortsItsDownload_data()
    {
        QTest::addColumn<bool>("downloading");
        QTest::newRow("while downloading") << true;
        QTest::newRow("before the download starts") << false;
    }

    void cancelledThumbnailFinishesAndAbortsItsDownload()
    {
        QFETCH(bool, downloading);
        QTemporaryDir dir;
        ThumbnailImageProvider provider(thumbnailSettings(dir));
        ScriptedResponse slow = photo(QSize(800, 600));
        // The delay lies between two other times: the test waits 4 s for the connection to close
        // and the loader times out at 10 s. A close seen within those 4 s can thus only come from
        // the cancel.
        slow.delayMs = 8000;
        if (downloading) {
            m_server.enqueue(slow);
        }
        QSignalSpy received(&m_server, &TestServer::requestReceived);
        QSignalSpy closed(&m_server, &TestServer::connectionClosed);

        // The id is the complete photo address, percent-encoded so that its ':' and '/' become %3A
        // and %2F and cannot be taken for parts of an image URL.
        const QString id = QString::fromLatin1(QUrl::toPercentEncoding(photoUrl("slow.jpg").toString()));
        const std::unique_ptr<QQuickImageResponse, ResponseDeleter> response(
            provider.requestImageResponse(id, QSize(300, 300)));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        if (downloading) {
            // Cancelling only after the server has the request makes sure a transfer is really
            // under way. In the other row cancel follows at once, with no turn of the event loop
            // in between.
            QVERIFY(received.wait(5000));
        }
        response->cancel();

        // The image engine deletes a response only once it has finished, cancelled or not.
        QTRY_COMPARE(finished.size(), 1);
        if (downloading) {
            // Closed by the client long before the server's answer was due.
            QTRY_VERIFY_WITH_TIMEOUT(!closed.isEmpty(), 4000);
        } else {
            // That no request is sent can only be seen by giving one time to arrive.
            QTest::qWait(300);
            QCOMPARE(m_server.requests().size(), 0);
        }
        // Once the workers are idle nothing can come late: finished must still have been emitted
        // just once, and the abandoned photo must have left nothing on disk.
        provider.loader().waitForWorkers();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(provider.loader().diskCache().totalBytes(), 0);
    }

    void viewerManagerKeepsAndSendsNoCookies()
    {
        QTemporaryDir dir;
        ViewerNetworkFactory factory(dir.path(), 1024 * 1024, {TestServer::certificate()});
        QObject owner;
        QNetworkAccessManager *manager = factory.create(&owner);
        // Path=/ and an hour of life make the cookie fit the second request, which is sent only
        // after the first has finished. The two photos have different names, so no cache can
        // answer for the second.
        ScriptedResponse first = photo(QSize(10, 10));
        first.headers.append(
            qMakePair(QByteArray("Set-Cookie"), QByteArray("visita=1; Path=/; Max-Age=3600")));
        m_server.enqueue({first, photo(QSize(10, 10))});
        for (const QString &name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}) {
            QNetworkReply *reply = manager->get(QNetworkRequest(photoUrl(name)));
            QSignalSpy done(reply, &QNetworkReply::finished);
            QVERIFY(done.wait(5000));
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            reply->deleteLater();
        }
        QCOMPARE(m_server.requests().size(), 2);
        QVERIFY(!m_server.requests().at(1).headers.contains("cookie"));
    }

    void viewerDecodesNoLargerThanThePhotoNorBeyondTheLimit_data()
    {
        // In the last two rows the longer side comes down to 4096 and the other follows: 3000 *
        // 4096 / 6000 = 2048, and 2000 * 4096 / 5000 = 1638.4, kept as 1638. The shown size is
        // independent of that: a 4:3 photo fills the height of 800 and is 800 * 4 / 3 = 1066.67
        // wide, even when it has to be enlarged.
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("decoded");
        QTest::addColumn<QSizeF>("shown");
        // The page is 1280 × 800; the photo is shown whole, as large as fits.
        QTest::newRow("800 x 600 keeps its size")
            << QSize(800, 600) << QSize(800, 600) << QSizeF(1066.67, 800);
        QTest::newRow("2000 x 1500 keeps its size")
            << QSize(2000, 1500) << QSize(2000, 1500) << QSizeF(1066.67, 800);
        QTest::newRow("wider than the limit") << QSize(6000, 3000) << QSize(4096, 2048) << QSizeF(1280, 640);
        QTest::newRow("taller than the limit") << QSize(2000, 5000) << QSize(1638, 4096) << QSizeF(320, 800);
    }

    void viewerDecodesNoLargerThanThePhotoNorBeyondTheLimit()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, decoded);
        QFETCH(QSizeF, shown);
        QTemporaryDir dir;
        ViewerNetworkFactory factory(dir.path(), 64LL * 1024 * 1024, {TestServer::certificate()});
        // The engine does not own the factory, so the factory is declared first and outlives it.
        // It must be set before the engine loads anything over the network.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setNetworkAccessManagerFactory(&factory);
        m_server.enqueue(photo(source));

        std::unique_ptr<QObject> root;
        QQuickItem *image = viewerPhoto(engine, photoUrl(QStringLiteral("foto.jpg")), root);
        QVERIFY(image);
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), 1 /* Image.Ready */, 10000);

        // The view's implicit size is the size of the decoded picture.
        QCOMPARE(QSize(qRound(image->implicitWidth()), qRound(image->implicitHeight())), decoded);
        // A tolerance of one unit is needed because 1066.67 is itself rounded, and because the
        // 1638 x 4096 picture comes out 319.9 wide rather than 320.
        QVERIFY2(qAbs(image->width() - shown.width()) < 1 && qAbs(image->height() - shown.height()) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(image->width()).arg(image->height())));
        // Centred, to the pixel.
        QVERIFY(qAbs(image->x() + image->width() / 2 - 640) <= 0.5);
        QVERIFY(qAbs(image->y() + image->height() / 2 - 400) <= 0.5);
    }

    // The viewer takes a photo only from the server its address names: a redirect there is followed,
    // one elsewhere ("localhost" is this same server under another name) fails before any request.
    void viewerFollowsRedirectsOnlyWithinThePhotosServer_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("status");
        QTest::newRow("same server") << "127.0.0.1" << 1 /* Image.Ready */;
        QTest::newRow("another host") << "localhost" << 3 /* Image.Error */;
    }

    void viewerFollowsRedirectsOnlyWithinThePhotosServer()
    {
        QFETCH(QString, host);
        QFETCH(int, status);
        QTemporaryDir dir;
        ViewerNetworkFactory factory(dir.path(), 1024 * 1024, {TestServer::certificate()});
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.setNetworkAccessManagerFactory(&factory);
        QUrl target = photoUrl(QStringLiteral("movida.jpg"));
        // Port and path stay the same, so if the redirect to the other name were followed, this
        // very server would record the request.
        target.setHost(host);
        m_server.enqueue(ScriptedResponse{302, {{"Location", target.toEncoded()}}, {}});
        if (status == 1) {
            m_server.enqueue(photo(QSize(20, 10)));
        }

        std::unique_ptr<QObject> root;
        QQuickItem *image = viewerPhoto(engine, photoUrl(QStringLiteral("foto.jpg")), root);
        QVERIFY(image);
        QTRY_COMPARE_WITH_TIMEOUT(image->property("status").toInt(), status, 10000);
        QTest::qWait(100); // a request that should not exist has had time to arrive
        // Two requests are the redirect and its target; one is the redirect alone.
        QCOMPARE(m_server.requests().size(), status == 1 ? 2 : 1);
    }

    void viewerAbandonsDownloadsPastTheBound_data()
    {
        QTest::addColumn<bool>("withLength");
        QTest::newRow("with Content-Length") << true;
        QTest::newRow("until the connection closes") << false;
    }

    void viewerAbandonsDownloadsPastTheBound()
    {
        QFETCH(bool, withLength);
        QTemporaryDir dir;
        ViewerNetworkFactory factory(dir.path(), 1024 * 1024, {TestServer::certificate()});
        QObject owner;
        QNetworkAccessManager *manager = factory.create(&owner);
        ScriptedResponse huge = photo(QSize(64, 64));
        // One MiB over the bound, so the download has to be stopped before its end.
        huge.repeatedTo = ImageDecoding::maxDownloadBytes + 1024 * 1024;
        // Without a Content-Length the size cannot be known from the headers, and the bound has to
        // be noticed while the bytes arrive.
        huge.withoutLength = !withLength;
        m_server.enqueue(huge);
        QNetworkReply *reply = manager->get(QNetworkRequest(photoUrl(QStringLiteral("enorme.jpg"))));
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(20000));
        // This is the error Qt gives a reply aborted on the client's side. A connection closed by
        // the server would show another one.
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        reply->deleteLater();
    }
};

QTEST_MAIN(TestImageViews)
#include "tst_image_views.moc"
