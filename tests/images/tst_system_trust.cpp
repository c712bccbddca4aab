// A build that embeds no CA certificate, or one for another server, must still reach a server whose CA
// only the system trusts: the API, the thumbnails and the viewer's full photos alike.
//
// Qt 6.4 reads the system's roots from fixed directories (/etc/ssl/certs and a few others) and honours
// neither SSL_CERT_DIR nor SSL_CERT_FILE. So, before Qt starts, the test moves itself into a private
// mount namespace (inside a user namespace when it is not root) and mounts over /etc/ssl/certs a
// directory that holds only the test server's CA, as a .pem file and under its c_rehash name
// ("<subject hash>.0"), like a real system store. Nothing outside this process sees the change.

#include "support/test_server.h"
#include "support/test_support.h"

#include "api/api.h"
#include "images/thumbnail_loader.h"
#include "images/viewer_network_factory.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr auto systemStore = "/etc/ssl/certs";

bool writeFile(const std::string &path, const std::string &text)
{
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

/// Maps this process to root inside a new user namespace, with its own mount namespace.
bool enterNamespaces()
{
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        return writeFile("/proc/self/setgroups", "deny") &&
               writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
               writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    // Where user namespaces are switched off, root can still have a mount namespace of its own.
    return geteuid() == 0 && unshare(CLONE_NEWNS) == 0;
}

/// Replaces the system's certificate store, for this process only, by the directory `store` holding the
/// test server's CA alone. Must run before Qt reads the store and before any thread exists. Returns why
/// it could not, or an empty text.
std::string replaceSystemStore(const std::string &store)
{
    const std::string pem = store + "/zefa-test-ca.pem";
    const std::string rehash = "cp '" ZEFA_TEST_FIXTURES "/test-server.pem' '" + pem +
                               "' && openssl rehash '" + store + "' >/dev/null 2>&1";
    if (std::system(rehash.c_str()) != 0) {
        return "copying the CA or `openssl rehash` failed";
    }
    if (!enterNamespaces()) {
        return std::string("no private mount namespace: ") + std::strerror(errno);
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(store.c_str(), systemStore, nullptr, MS_BIND, nullptr) != 0) {
        return std::string("mounting the store failed: ") + std::strerror(errno);
    }
    return {};
}

std::string &setupFailure()
{
    static std::string failure;
    return failure;
}

QSslCertificate otherCa()
{
    QFile file(QStringLiteral(ZEFA_TEST_FIXTURES "/other-ca.pem"));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("missing test fixture other-ca.pem");
    }
    return QSslCertificate(file.readAll(), QSsl::Pem);
}

QByteArray smallJpeg()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

} // namespace

class TestSystemTrust : public QObject
{
    Q_OBJECT

private:
    TestServer m_server;

    QUrl photoUrl() const
    {
        QUrl url = m_server.apiUrl();
        url.setPath(QStringLiteral("/uploads/orquideas/a.jpg"));
        return url;
    }

    static void addRows()
    {
        QTest::addColumn<QList<QSslCertificate>>("embedded");
        QTest::newRow("no embedded CA") << QList<QSslCertificate>();
        QTest::newRow("the embedded CA of another server") << QList<QSslCertificate>{otherCa()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!setupFailure().empty()) {
            QSKIP(qPrintable(QStringLiteral("cannot stand in for the system's store here: ") +
                             QString::fromStdString(setupFailure())));
        }
        QVERIFY(QSslConfiguration::systemCaCertificates().contains(TestServer::certificate()));
        QVERIFY(m_server.start());
    }

    void init() { m_server.clearRequests(); }

    void api_data() { addRows(); }

    void api()
    {
        QFETCH(QList<QSslCertificate>, embedded);
        ApiConfig config;
        config.baseUrl = m_server.apiUrl();
        config.extraCaCertificates = embedded;
        config.timeout = std::chrono::milliseconds(5000);
        Api::configure(config);
        m_server.enqueue(ScriptedResponse::json(200, R"({"token":"t"})"));
        const auto outcome = run(Api::login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        QCOMPARE(outcome.error, QString());
        QCOMPARE(m_server.requests().size(), 1);
    }

    void thumbnail_data() { addRows(); }

    void thumbnail()
    {
        QFETCH(QList<QSslCertificate>, embedded);
        QTemporaryDir dir;
        ThumbnailSettings settings;
        settings.cacheDirectory = dir.path();
        settings.extraCaCertificates = embedded;
        settings.timeout = std::chrono::milliseconds(5000);
        ThumbnailLoader loader(settings);
        m_server.enqueue(ScriptedResponse{200, {{"Content-Type", "image/jpeg"}}, smallJpeg()});

        QMutex mutex;
        bool done = false;
        QString error;
        auto job = std::make_shared<ThumbnailJob>();
        job->url = photoUrl();
        job->width = 200;
        job->deliver = [&](const QImage &, const QString &failure) {
            const QMutexLocker lock(&mutex);
            error = failure;
            done = true;
        };
        loader.load(job);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QMutexLocker lock(&mutex);
                return done;
            }(),
            10000);
        loader.waitForWorkers();
        QCOMPARE(error, QString());
    }

    void viewer_data() { addRows(); }

    void viewer()
    {
        QFETCH(QList<QSslCertificate>, embedded);
        QTemporaryDir dir;
        ViewerNetworkFactory factory(dir.path(), 1024 * 1024, embedded);
        QObject owner;
        QNetworkAccessManager *manager = factory.create(&owner);
        m_server.enqueue(ScriptedResponse{200, {{"Content-Type", "image/jpeg"}}, smallJpeg()});
        QNetworkReply *reply = manager->get(QNetworkRequest(photoUrl()));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QVERIFY2(reply->error() == QNetworkReply::NoError, qPrintable(reply->errorString()));
        reply->deleteLater();
    }
};

int main(int argc, char **argv)
{
    char directory[] = "/tmp/zefa-system-store-XXXXXX";
    const bool made = mkdtemp(directory) != nullptr;
    setupFailure() = made ? replaceSystemStore(directory) : "mkdtemp failed";
    QCoreApplication app(argc, argv);
    TestSystemTrust test;
    const int failures = QTest::qExec(&test, argc, argv);
    if (made) {
        QDir(QString::fromLocal8Bit(directory)).removeRecursively();
    }
    return failures;
}

#include "tst_system_trust.moc"
