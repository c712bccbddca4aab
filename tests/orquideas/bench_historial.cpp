// Benchmark of the species history on an entry's page (not a test: run it by hand against a filled
// server, see tools/bench/fill_historial.py):
//
//     bench_historial BASE_URL CA_PEM ORQUIDEA_ID [RUNS]
//
// Each run opens the entry's page in a window with an empty client cache (cold) and again at once
// (warm: the reads come from the 45-second cache), and notes the time from opening the page to the
// first history row, to every entry list read (rows, chart and median complete; awards may still be
// coming) and to the whole history, and the longest gap of the user-interface thread's event
// loop meanwhile. Side by side, in the same runs, two yardsticks made of bare reads: the same history
// through the search read (the search, then every entry found, four at a time) and opening one
// exhibition (its entry list); and the stall of opening the same page without a history (an entry
// without a species). Prints the median of each figure over the runs.

#include "images/asset_image_provider.h"
#include "api/api.h"
#include "orquideas/historial_especie_state.h"
#include "orquideas/historial_rules.h"
#include "orquideas/orquidea_detail_screen.h"
#include "support/stall_watch.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)
Q_IMPORT_QML_PLUGIN(ZefaPlugin)

namespace {

struct Medida
{
    double primerasMs = 0;
    /// Every entry list read: the rows, the chart and the median are complete, awards may still come.
    double listasMs = 0;
    double todoMs = 0;
    double paradaMs = 0;
    int filas = 0;
};

Medida abrirPagina(QQmlEngine &engine, QQuickWindow &window, StallWatch &stalls, const QJsonObject &record)
{
    Medida medida;
    QElapsedTimer clock;
    clock.start();
    stalls.reset();
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral("import Zefa\nOrquideaDetailScreen {}"), QUrl());
    std::unique_ptr<QQuickItem> page(
        qobject_cast<QQuickItem *>(component.createWithInitialProperties({{"orquidea", record.toVariantMap()}})));
    if (!page) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return medida;
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    auto *state = page->property("screenState").value<OrquideaDetailScreenState *>();
    HistorialEspecieState *historial = state->historial();
    // Answers from the cache may have filled the history while the page was made.
    const double hecho = double(clock.nsecsElapsed()) / 1e6;
    if (historial->filas()->count() > 0) {
        medida.primerasMs = hecho;
    }
    QObject::connect(historial->filas(), &QAbstractItemModel::rowsInserted, page.get(), [&] {
        if (medida.primerasMs == 0) {
            medida.primerasMs = double(clock.nsecsElapsed()) / 1e6;
        }
    });
    QObject::connect(historial, &HistorialEspecieState::changed, page.get(), [&] {
        if (medida.listasMs == 0 && (historial->progreso() == QStringLiteral("Leyendo premios") || !historial->cargando())) {
            medida.listasMs = double(clock.nsecsElapsed()) / 1e6;
        }
    });
    if (historial->conEspecie() && !historial->cargando() && historial->filas()->count() > 0) {
        medida.listasMs = hecho;
        medida.todoMs = hecho;
    } else {
        QEventLoop loop;
        QObject::connect(historial, &HistorialEspecieState::terminado, &loop, [&] {
            medida.todoMs = double(clock.nsecsElapsed()) / 1e6;
            loop.quit();
        });
        QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
        if (loop.exec() != 0) {
            std::fprintf(stderr, "the history did not finish\n");
        }
    }
    // A few frames more, for the rows and the chart drawn last.
    QEventLoop frames;
    QTimer::singleShot(100, &frames, &QEventLoop::quit);
    frames.exec();
    medida.paradaMs = stalls.longest();
    medida.filas = historial->filas()->count();
    if (!historial->fallo().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(historial->fallo()));
    }
    return medida;
}

/// The yardstick of the page's own cost: the same page for an entry without a species (no history),
/// its photos read; the longest stall while it opens.
double paginaSinHistorial(QQmlEngine &engine, QQuickWindow &window, StallWatch &stalls, QJsonObject record)
{
    record.remove(QStringLiteral("especie"));
    stalls.reset();
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral("import Zefa\nOrquideaDetailScreen {}"), QUrl());
    std::unique_ptr<QQuickItem> page(
        qobject_cast<QQuickItem *>(component.createWithInitialProperties({{"orquidea", record.toVariantMap()}})));
    if (!page) {
        return 0;
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    QEventLoop frames;
    QTimer::singleShot(500, &frames, &QEventLoop::quit);
    frames.exec();
    return stalls.longest();
}

// ---- the yardsticks: bare reads --------------------------------------------------------------------

struct Busqueda
{
    QList<qint64> pendientes;
    QString clave;
    qint64 propioId = 0;
    int activos = 0;
    int encontradas = 0;
    double primeraMs = 0;
    QElapsedTimer clock;
};

QCoro::Task<> trabajadorBusqueda(Busqueda *busqueda)
{
    while (!busqueda->pendientes.isEmpty()) {
        const qint64 id = busqueda->pendientes.takeFirst();
        try {
            const QJsonObject record = co_await Api::getOrquideaInfo(id);
            if (id != busqueda->propioId && HistorialRules::claveEspecie(record) == busqueda->clave) {
                if (busqueda->encontradas++ == 0) {
                    busqueda->primeraMs = double(busqueda->clock.nsecsElapsed()) / 1e6;
                }
            }
        } catch (const FriendlyException &failure) {
            std::fprintf(stderr, "%s\n", qPrintable(failure.message()));
        }
    }
    --busqueda->activos;
}

QCoro::Task<> buscar(Busqueda *busqueda, QString texto)
{
    try {
        const QJsonArray eventos = co_await Api::getEventos(); // names and dates of the rows
        const QJsonArray resultados = co_await Api::buscarGlobal(texto);
        for (const QJsonValue &resultado : resultados) {
            const QJsonObject item = resultado.toObject();
            if (item.value(QString::fromLatin1("tipo")).toString() == QString::fromLatin1("orquidea")) {
                busqueda->pendientes.append(item.value(QString::fromLatin1("id")).toInteger());
            }
        }
        Q_UNUSED(eventos)
    } catch (const FriendlyException &failure) {
        std::fprintf(stderr, "%s\n", qPrintable(failure.message()));
    }
    for (int i = 0; i < HistorialEspecieState::maxEnVuelo; ++i) {
        ++busqueda->activos;
        trabajadorBusqueda(busqueda);
    }
    --busqueda->activos;
}

Medida porBusqueda(StallWatch &stalls, const QJsonObject &record)
{
    Busqueda busqueda;
    busqueda.clave = HistorialRules::claveEspecie(record);
    busqueda.propioId = record.value(QStringLiteral("id")).toInteger();
    const QString texto = record.value(QStringLiteral("genero")).toString().trimmed() + QLatin1Char(' ') +
                          record.value(QStringLiteral("especie")).toString().trimmed();
    stalls.reset();
    busqueda.clock.start();
    busqueda.activos = 1;
    buscar(&busqueda, texto);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (busqueda.activos == 0) {
            loop.quit();
        }
    });
    poll.start(1);
    loop.exec();
    Medida medida;
    medida.primerasMs = busqueda.primeraMs;
    medida.todoMs = double(busqueda.clock.nsecsElapsed()) / 1e6;
    medida.paradaMs = stalls.longest();
    medida.filas = busqueda.encontradas;
    return medida;
}

QCoro::Task<> abrirExposicion(qint64 eventoId, bool *hecho)
{
    try {
        co_await Api::getEventos();
        co_await Api::listOrquideasByEvento(eventoId);
    } catch (const FriendlyException &failure) {
        std::fprintf(stderr, "%s\n", qPrintable(failure.message()));
    }
    *hecho = true;
}

double porExposicion(qint64 eventoId)
{
    QElapsedTimer clock;
    clock.start();
    bool hecho = false;
    abrirExposicion(eventoId, &hecho);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (hecho) {
            loop.quit();
        }
    });
    poll.start(1);
    loop.exec();
    return double(clock.nsecsElapsed()) / 1e6;
}

QCoro::Task<> leerRegistro(qint64 id, QJsonObject *record)
{
    try {
        *record = co_await Api::getOrquideaInfo(id);
    } catch (const FriendlyException &failure) {
        std::fprintf(stderr, "%s\n", qPrintable(failure.message()));
    }
}

double mediana(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_historial BASE_URL CA_PEM ORQUIDEA_ID [RUNS]\n");
        return 2;
    }
    const qint64 orquideaId = QString::fromLocal8Bit(argv[3]).toLongLong();
    const int runs = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 5;
    QTemporaryDir prefs;
    int configuracion = 0;
    // An empty client cache in both layers: a new process with a preference file of its own.
    const auto configure = [&] {
        ApiConfig config;
        config.baseUrl = QUrl(QString::fromLocal8Bit(argv[1]));
        config.extraCaCertificates = QSslCertificate::fromPath(QString::fromLocal8Bit(argv[2]));
        config.preferencesFile = prefs.filePath(QStringLiteral("prefs-%1.sqlite").arg(++configuracion));
        Api::configure(config);
    };

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QString::fromLatin1(AssetImageProvider::providerId), new AssetImageProvider);
    QQuickWindow window;
    window.resize(1280, 800);
    window.show();
    StallWatch stalls;
    configure();

    QJsonObject record;
    {
        leerRegistro(orquideaId, &record);
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!record.isEmpty()) {
                loop.quit();
            }
        });
        poll.start(1);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (record.isEmpty()) {
        std::fprintf(stderr, "could not read entry %lld\n", orquideaId);
        return 1;
    }
    const qint64 eventoId = record.value(QStringLiteral("evento_id")).toInteger();
    // Warm the server and the process's code paths once, unmeasured.
    abrirPagina(engine, window, stalls, record);

    std::map<std::string, std::vector<double>> figures;
    int filas = 0;
    int porBusquedaFilas = 0;
    for (int run = 0; run < runs; ++run) {
        configure();
        const Medida cold = abrirPagina(engine, window, stalls, record);
        const Medida warm = abrirPagina(engine, window, stalls, record);
        const double sinHistorial = paginaSinHistorial(engine, window, stalls, record);
        configure();
        const Medida buscaCold = porBusqueda(stalls, record);
        const Medida buscaWarm = porBusqueda(stalls, record);
        configure();
        const double exposicion = porExposicion(eventoId);
        filas = cold.filas;
        porBusquedaFilas = buscaCold.filas;
        for (const auto &[name, value] :
             std::initializer_list<std::pair<std::string, double>>{{"page cold: first rows", cold.primerasMs},
                                                                   {"page cold: whole list", cold.todoMs},
                                                                   {"page cold: every list read", cold.listasMs},
                                                                   {"page cold: longest stall", cold.paradaMs},
                                                                   {"page warm: first rows", warm.primerasMs},
                                                                   {"page warm: whole list", warm.todoMs},
                                                                   {"page warm: longest stall", warm.paradaMs},
                                                                   {"page without history: longest stall", sinHistorial},
                                                                   {"search cold: first match", buscaCold.primerasMs},
                                                                   {"search cold: all", buscaCold.todoMs},
                                                                   {"search warm: all", buscaWarm.todoMs},
                                                                   {"one exhibition cold", exposicion}}) {
            figures[name].push_back(value);
        }
        std::printf("run %d: cold %.0f/%.0f ms (stall %.1f), warm %.0f/%.0f ms (stall %.1f), search %.0f ms, "
                    "exhibition %.0f ms\n",
                    run + 1, cold.primerasMs, cold.todoMs, cold.paradaMs, warm.primerasMs, warm.todoMs,
                    warm.paradaMs, buscaCold.todoMs, exposicion);
        std::fflush(stdout);
    }
    std::printf("history rows: %d through the entry lists, %d through the search\nmedians of %d runs:\n", filas,
                porBusquedaFilas, runs);
    for (const auto &[name, values] : figures) {
        std::printf("  %-38s %8.1f ms\n", name.c_str(), mediana(values));
    }
    return 0;
}
