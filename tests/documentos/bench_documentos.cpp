// Benchmark of the Documentos page (not a test: run it by hand against a filled server, see
// tools/bench/fill_exposicion.py):
//
//     bench_documentos BASE_URL CA_PEM EVENTO_ID OUT_DIR
//
// Opens the page in a window, reads every entry (once to warm the server, then measured with an empty
// client cache), writes all six documents through the page's state and waits for the statistics.
// Prints the reads' time, the documents' time, the longest gap of the user-interface thread's event
// loop, and the resident memory at idle and at its peak.

#include "images/asset_image_provider.h"
#include "support/process_memory.h"
#include "support/stall_watch.h"

#include "api/api.h"
#include "documentos/documentos_screen.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)
Q_IMPORT_QML_PLUGIN(ZefaPlugin)

namespace {

DocumentosScreenState *openPage(QQmlEngine &engine, QQuickWindow &window, int eventoId)
{
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral("import Zefa\nDocumentosScreen {}"), QUrl());
    auto *page = qobject_cast<QQuickItem *>(component.createWithInitialProperties({{"eventoId", eventoId}}));
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return nullptr;
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    return page->property("screenState").value<DocumentosScreenState *>();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_documentos BASE_URL CA_PEM EVENTO_ID OUT_DIR\n");
        return 2;
    }
    QTemporaryDir prefs;
    const auto configure = [&] {
        ApiConfig config;
        config.baseUrl = QUrl(QString::fromLocal8Bit(argv[1]));
        config.extraCaCertificates = QSslCertificate::fromPath(QString::fromLocal8Bit(argv[2]));
        config.preferencesFile = prefs.filePath(QStringLiteral("prefs.sqlite"));
        Api::configure(config);
    };
    const int eventoId = QString::fromLocal8Bit(argv[3]).toInt();
    const QString outDir = QString::fromLocal8Bit(argv[4]);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QString::fromLatin1(AssetImageProvider::providerId), new AssetImageProvider);
    QQuickWindow window;
    window.resize(1280, 800);
    window.show();
    StallWatch stalls;
    configure();

    // Warm the server (and the process's code paths) with one reading, then measure with an empty cache.
    {
        DocumentosScreenState *warm = openPage(engine, window, eventoId);
        if (!warm) {
            return 1;
        }
        if (!QTest::qWaitFor([warm] { return warm->lectura()->estado() != LecturaInscripciones::Estado::Leyendo; }, 120000)) {
            std::fprintf(stderr, "timed out\n");
            return 1;
        }
        delete warm->parent();
    }
    QTest::qWait(1000);
    configure();
    const long idleKb = statusKiB("VmRSS:");

    QElapsedTimer clock;
    clock.start();
    QElapsedTimer opening;
    opening.start();
    DocumentosScreenState *state = openPage(engine, window, eventoId);
    if (!state) {
        return 1;
    }
    // The page's creation is one synchronous step of its own (counted as the page's opening); the
    // reading's gaps are watched from there.
    const qint64 openingMs = opening.elapsed();
    stalls.reset();
    if (!QTest::qWaitFor([state] { return state->lectura()->estado() != LecturaInscripciones::Estado::Leyendo; }, 120000)) {
        std::fprintf(stderr, "timed out\n");
        return 1;
    }
    const qint64 readsMs = clock.elapsed();
    const double readsStall = stalls.longest();
    const double readsStallAt = stalls.longestAt();
    if (state->lectura()->estado() != LecturaInscripciones::Estado::Lista) {
        std::fprintf(stderr, "%s\n", qPrintable(state->lectura()->error()));
        return 1;
    }
    if (!QTest::qWaitFor([state] { return state->estadisticasListas(); }, 60000)) {
        std::fprintf(stderr, "timed out\n");
        return 1;
    }
    const qint64 statsMs = clock.elapsed();

    clock.restart();
    stalls.reset();
    for (const QVariant &item : state->documentos()) {
        const QString clave = item.toMap().value(QStringLiteral("clave")).toString();
        QElapsedTimer one;
        one.start();
        state->guardar(clave, QUrl::fromLocalFile(outDir + QLatin1Char('/') + state->nombrePropuesto(clave)));
        if (!QTest::qWaitFor([state] { return !state->escribiendo(); }, 120000)) {
            std::fprintf(stderr, "timed out\n");
            return 1;
        }
        std::printf("  %-18s %6lld ms  %s\n", qPrintable(clave), one.elapsed(), qPrintable(state->mensaje()));
    }
    const qint64 documentsMs = clock.elapsed();
    const long peakKb = statusKiB("VmHWM:");
    std::printf("page opened in %lld ms; the reading's longest gap began at %.0f ms\n", openingMs, readsStallAt);
    std::printf("entries %d\nreads %lld ms (statistics ready at %lld ms)\ndocuments %lld ms\n"
                "longest event-loop gap: reads %.1f ms, documents %.1f ms\n"
                "memory idle %ld kB, peak %ld kB, ratio %.2f\n",
                state->lectura()->total(), readsMs, statsMs, documentsMs, readsStall, stalls.longest(), idleKb,
                peakKb, double(peakKb) / double(idleKb));
    return 0;
}
