// What keeping the last good answers costs (not a test: run it by hand, from a RelWithDebInfo or Release
// build). For a small answer (a news post, 2 kB) and the largest real one (every photo with a hundred
// times the demo data, 3.7 MB), side by side in one run: the user-interface thread's part of saving an
// answer (OfflineAnswers::save, which hands it to the store's worker) against writing it on the spot
// (serialising it and OfflineStore::put), and the look-up of a failed read (OfflineAnswers::lookup:
// read, parse, back on this thread). Medians of interleaved rounds.

#include "api/offline_answers.h"
#include "storage/offline_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QJsonArray photos(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        list.append(QJsonObject{{QStringLiteral("id"), i},
                                {QStringLiteral("orquidea_id"), i / 3},
                                {QStringLiteral("file_path"), QStringLiteral("uploads/orquideas/%1-a8f3c1d2e4b5.jpg").arg(i)},
                                {QStringLiteral("genero"), QStringLiteral("Cattleya")},
                                {QStringLiteral("especie"), QStringLiteral("trianae var. coerulea")},
                                {QStringLiteral("nombre_comun"), QStringLiteral("Flor de mayo")},
                                {QStringLiteral("evento_nombre"), QStringLiteral("Exposición Nacional de Orquídeas")},
                                {QStringLiteral("created_at"), QStringLiteral("2025-04-12 10:22:31")}});
    }
    return list;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

QCoro::Task<std::optional<OfflineAnswers::Answer>> lookUp(QString key)
{
    co_return co_await OfflineAnswers::lookup(std::move(key));
}

void measure(const char *name, const QJsonValue &value, const QString &dir, int rounds)
{
    const QByteArray size = QByteArray::number(double(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).size()) / 1024, 'f', 1);
    OfflineAnswers::configure(dir + QStringLiteral("/answers.sqlite"), OfflineStore::defaultMaxBytes);
    auto direct = OfflineStore::open(dir + QStringLiteral("/direct.sqlite"));
    std::vector<double> handedOver;
    std::vector<double> onTheSpot;
    std::vector<double> lookups;
    for (int round = 0; round < rounds; ++round) {
        const QString key = QStringLiteral("k%1").arg(round % 8);
        QElapsedTimer timer;
        timer.start();
        OfflineAnswers::save(key, value, QDateTime::currentDateTime());
        handedOver.push_back(msSince(timer));
        OfflineAnswers::waitForQueued();

        timer.restart();
        direct->put(key, QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact),
                    QDateTime::currentMSecsSinceEpoch());
        onTheSpot.push_back(msSince(timer));

        timer.restart();
        const auto found = QCoro::waitFor(lookUp(key));
        lookups.push_back(msSince(timer));
        if (!found) {
            std::fprintf(stderr, "lookup failed\n");
        }
    }
    std::printf("%-6s %8s kB  UI thread: save hands over %.3f ms, writing on the spot %.3f ms (%.0fx)  "
                "lookup %.3f ms\n",
                name, size.constData(), median(handedOver), median(onTheSpot),
                median(onTheSpot) / std::max(median(handedOver), 1e-6), median(lookups));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    measure("small", photos(8), dir.path(), 200);
    measure("large", photos(15000), dir.path(), 20);
    OfflineAnswers::configure(QString(), 0);
    return 0;
}
