// Driver measuring how long the user-interface thread stalls while the gallery's list is read through Api and
// its response cache, against a running server (a hundred times the demo data has 17,300 photos):
//
//   bench_large_answer --port 8456 --ca /tmp/demo/ca.pem [--runs 7]
//
// A zero-interval timer on the user-interface thread notes the longest gap between two of its ticks
// while each step runs. Steps, each repeated --runs times with the cache dropped before the network
// step: the read from the server (decoded and made ready for the cache off the thread), a second read
// (the memory layer), and, as the yardstick of the former path, the same body decoded and serialised
// again on the user-interface thread. Prints min/median/max of the longest stall and of the time taken.

#include "api/api.h"
#include "storage/preference_store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>

namespace {

/// The longest time the event loop went without running the watch's timer.
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void start()
    {
        m_longestMs = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }

    double stop()
    {
        m_timer.stop();
        tick();
        return m_longestMs;
    }

private:
    void tick()
    {
        const double now = double(m_clock.nsecsElapsed()) / 1e6;
        m_longestMs = std::max(m_longestMs, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longestMs = 0;
};

struct Sample
{
    double stallMs = 0;
    double totalMs = 0;
};

template<typename Step>
Sample measure(StallWatch &watch, Step step)
{
    QElapsedTimer clock;
    watch.start();
    clock.start();
    step();
    Sample sample;
    sample.totalMs = double(clock.nsecsElapsed()) / 1e6;
    sample.stallMs = watch.stop();
    return sample;
}

QCoro::Task<int> readAll()
{
    const QJsonArray photos = co_await Api::getTodasLasFotosOrquideas();
    co_return int(photos.size());
}

int readThroughApi()
{
    try {
        return QCoro::waitFor(readAll());
    } catch (const FriendlyException &failure) {
        std::fprintf(stderr, "read failed: %s\n", qPrintable(failure.message()));
        return -1;
    }
}

QByteArray fetchBody(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(QSslConfiguration::defaultConfiguration());
    QSslConfiguration ssl = request.sslConfiguration();
    ssl.setCaCertificates(Api::config().extraCaCertificates);
    request.setSslConfiguration(ssl);
    QNetworkReply *reply = Api::network().get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

void report(const char *what, QList<Sample> samples)
{
    const auto line = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        return QString::asprintf("%7.1f / %7.1f / %7.1f", values.first(), values.at(values.size() / 2),
                                 values.last());
    };
    QList<double> stalls;
    QList<double> totals;
    for (const Sample &sample : samples) {
        stalls << sample.stallMs;
        totals << sample.totalMs;
    }
    std::printf("%-44s stall %s ms   took %s ms\n", what, qPrintable(line(stalls)), qPrintable(line(totals)));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("port"), QStringLiteral("the server's loopback port"), QStringLiteral("port")});
    options.addOption({QStringLiteral("ca"), QStringLiteral("the server's CA certificate"), QStringLiteral("file")});
    options.addOption({QStringLiteral("runs"), QStringLiteral("repetitions"), QStringLiteral("n"), QStringLiteral("7")});
    options.process(app);

    QFile caFile(options.value(QStringLiteral("ca")));
    if (!caFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_large_answer: --ca FILE is needed\n");
        return 2;
    }
    QTemporaryDir scratch;
    ApiConfig config;
    config.baseUrl = QUrl(QStringLiteral("https://127.0.0.1:%1/api").arg(options.value(QStringLiteral("port"))));
    config.extraCaCertificates = QSslCertificate::fromData(caFile.readAll(), QSsl::Pem);
    config.preferencesFile = scratch.filePath(QStringLiteral("preferences.sqlite"));
    Api::configure(config);
    const QString path = QStringLiteral("orquidea_fotos_list.php");
    const int runs = std::max(1, options.value(QStringLiteral("runs")).toInt());

    StallWatch watch;
    const int count = readThroughApi(); // warms the connection and the TLS set-up
    if (count < 0) {
        return 1;
    }
    const QByteArray body = fetchBody(Api::u(path));
    std::printf("%d photos, answer %.1f MB, %d runs (min / median / max)\n", count, double(body.size()) / 1e6, runs);

    QList<Sample> network;
    QList<Sample> memory;
    QList<Sample> former;
    for (int run = 0; run < runs; ++run) {
        Api::invalidateAllDataCaches();
        network << measure(watch, [] { readThroughApi(); });
        memory << measure(watch, [] { readThroughApi(); });
        former << measure(watch, [&body] {
            const QJsonDocument decoded = QJsonDocument::fromJson(body);
            const QByteArray again = QJsonDocument(decoded.object().value(QStringLiteral("items")).toArray())
                                         .toJson(QJsonDocument::Compact);
            Q_UNUSED(again);
        });
    }
    report("read from the server (Api)", network);
    report("read again (memory layer)", memory);
    report("former path: decode + serialise on this thread", former);
    return 0;
}
