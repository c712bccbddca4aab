// Benchmark (not a test: tools/bench/openings_bench.py runs it): the first opening of one page, dialog,
// sheet or tab after start-up, in the application's own window against a running server.
//
//   bench_first_openings --list
//   bench_first_openings DEMO_DIR HOST:PORT ROW [settle ms = 4000] [warm|nowarm]
//
// DEMO_DIR is the demo server's folder (ca.pem, demo-credentials.txt). The program starts like the
// application does (the root view, the Eventos tab and its years), logs in first when the row needs an
// administrator, waits `settle` ms after the years are shown (the time a user takes before the first
// click), then opens the row's view through the application's own navigation services and watches the
// user-interface thread for 2.5 s. With `nowarm` the views are not compiled ahead after start-up (the
// application's warm-up, PageWarmUp, is left out), for a comparison in the same run. It prints one line:
//
//   zefa-opening ROW <longest stall ms> <ms from the request to the frame that shows it>
//                <warm-up done 0/1> <longest stall while settling ms> <ms from the request to that stall>
//
// Run it on a real display (Xvfb + xcb): the render side is part of the cost.

#include "support/memory_credential_store.h"
#include "support/stall_watch.h"
#include "support/test_support.h"

#include "api/api.h"
#include "images/image_loading.h"
#include "navigation/bottom_sheet.h"
#include "navigation/dialogs.h"
#include "navigation/navigator.h"
#include "navigation/page_warm_up.h"
#include "session/auth_provider.h"
#include "startup_frames.h"
#include "startup_trace.h"
#include "widgets/keyboard_activation.h"
#include "widgets/zefa_style.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

// The plugins are linked statically. Naming them here makes the linker keep them, so that the
// engine can find their QML types.
Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)
Q_IMPORT_QML_PLUGIN(ZefaPlugin)

namespace {

/// The demo records the rows open.
struct Demo
{
    // Filled together by readDemo(): the photo belongs to the entry and the entry to the
    // exhibition. All three stay empty when no entry has a photo.
    QJsonObject evento;
    QJsonObject orquidea;
    QJsonObject foto;
    QJsonObject noticia;
    // Not set by readDemo(); main() reads it from the credentials file.
    QString masterPassword;
};

/// The window's parts the rows drive and watch.
struct Window
{
    // None of these pointers owns its object. main() stops before any row runs if one of them was
    // not found, so the rows use them without a check.
    QQuickWindow *window = nullptr;
    QObject *layoutState = nullptr;
    QObject *pages = nullptr;   // NavigatorHost
    QObject *dialogs = nullptr; // DialogHost
    QObject *sheet = nullptr;   // SheetHost
    QObject *tabs = nullptr;    // the StackLayout of the tab screens
};

// Decides how shown() recognises the opened view; a Sheet also makes main() open the accounts page
// beforehand.
enum class Kind { Page, Dialog, Sheet, Tab };

struct Row
{
    // Serves as the command line key, as the label in the result and, for pages and tabs, as the
    // QML type name that shown() looks for. A page or tab row whose name differs from its type
    // would never count as shown.
    const char *name;
    Kind kind;
    bool admin;
    // Receives the records and window parts when it is called, so the table can be built, and
    // listed, before either exists.
    std::function<void(const Demo &, const Window &)> open;
};

// The class name of a QML type defined in a file is its name followed by a suffix such as
// "_QMLTYPE_12". Including "_QML" in the prefix keeps "LoginScreen" from matching a longer name
// that starts the same way. A null object matches nothing.
bool isOf(const QObject *object, const char *type)
{
    return object != nullptr && QByteArray(object->metaObject()->className()).startsWith(QByteArray(type) + "_QML");
}

// Searches depth first, testing an object before its descendants, and returns the first match or
// null. It follows both QObject children and visual child items, because an item created by a
// Loader or Repeater may hang in the visual tree under an item that is not its QObject parent.
QObject *findObject(QObject *from, const std::function<bool(QObject *)> &match)
{
    if (match(from)) {
        return from;
    }
    QObjectList next = from->children();
    if (auto *item = qobject_cast<QQuickItem *>(from)) {
        for (QQuickItem *child : item->childItems()) {
            // An item is often both kinds of child; without this test its whole subtree would be
            // searched twice.
            if (!next.contains(child)) {
                next.append(child);
            }
        }
    }
    for (QObject *child : next) {
        if (QObject *found = findObject(child, match)) {
            return found;
        }
    }
    return nullptr;
}

// Builds the properties of a view from literal keys. If a key is given twice, the later value
// wins.
QVariantMap map(std::initializer_list<std::pair<const char *, QVariant>> entries)
{
    QVariantMap result;
    for (const auto &[key, value] : entries) {
        result.insert(QString::fromLatin1(key), value);
    }
    return result;
}

// A record without an id, such as an empty one, gives 0.
qint64 idOf(const QJsonObject &record)
{
    return record.value(QStringLiteral("id")).toInteger();
}

void page(const char *name, const QVariantMap &properties = {})
{
    Navigator::instance()->open(QString::fromLatin1(name), properties);
}

// The task ends only when the dialog is answered, which nothing does here. Connecting an empty
// handler lets the caller go on without waiting for that answer.
void dialog(const char *name, const QVariantMap &properties = {})
{
    QCoro::connect(Dialogs::open(QString::fromLatin1(name), properties), Dialogs::instance(), [](const QVariant &) {});
}

// Called by name because main() finds the layout state by its tabSelected(int) method and knows it
// only as a QObject.
void tab(const Window &w, int index)
{
    QMetaObject::invokeMethod(w.layoutState, "tabSelected", Q_ARG(int, index));
}

// The table is built at the first call and lives until the program ends, so main() can keep a
// reference to one row. Its order is the order that --list prints.
const std::vector<Row> &rows()
{
    static const std::vector<Row> all{
        {"GaleriaScreen", Kind::Tab, false, [](const Demo &, const Window &w) { tab(w, 1); }},
        {"NoticiasScreen", Kind::Tab, false, [](const Demo &, const Window &w) { tab(w, 2); }},
        {"BuscarScreen", Kind::Tab, false, [](const Demo &, const Window &w) { tab(w, 3); }},
        {"SettingsScreen", Kind::Page, false, [](const Demo &, const Window &) { page("SettingsScreen"); }},
        {"LoginScreen", Kind::Page, false, [](const Demo &, const Window &) { page("LoginScreen"); }},
        {"DocumentosScreen", Kind::Page, false,
         [](const Demo &d, const Window &) { page("DocumentosScreen", map({{"eventoId", idOf(d.evento)}})); }},
        {"EventoDetailScreen", Kind::Page, false,
         [](const Demo &d, const Window &) { page("EventoDetailScreen", d.evento.toVariantMap()); }},
        {"OrquideaDetailScreen", Kind::Page, false,
         [](const Demo &d, const Window &) {
             page("OrquideaDetailScreen", map({{"orquidea", d.orquidea.toVariantMap()}}));
         }},
        {"OrquideaCargaScreen", Kind::Page, false,
         [](const Demo &d, const Window &) { page("OrquideaCargaScreen", map({{"orquideaId", idOf(d.orquidea)}})); }},
        {"OrquideaFotoViewerScreen", Kind::Page, false,
         [](const Demo &d, const Window &) {
             // The address comes from the photo, the title and id from its entry; readDemo()
             // picked them together, so they match.
             page("OrquideaFotoViewerScreen",
                  map({{"imageUrl", d.foto.value(QStringLiteral("url")).toString()},
                       {"title", d.orquidea.value(QStringLiteral("nombre")).toString()},
                       {"orquideaId", idOf(d.orquidea)}}));
         }},
        {"EventoFormScreen", Kind::Page, true, [](const Demo &, const Window &) { page("EventoFormScreen"); }},
        {"OrquideaFormStepperScreen", Kind::Page, true,
         [](const Demo &d, const Window &) {
             page("OrquideaFormStepperScreen", map({{"eventoId", idOf(d.evento)}}));
         }},
        {"NoticiaFormScreen", Kind::Page, true, [](const Demo &, const Window &) { page("NoticiaFormScreen"); }},
        {"AdminUsersScreen", Kind::Page, true, [](const Demo &, const Window &) { page("AdminUsersScreen"); }},
        {"ConfirmDialog", Kind::Dialog, true,
         [](const Demo &, const Window &) {
             QCoro::connect(Dialogs::confirm(QStringLiteral("Eliminar evento"), QStringLiteral("¿Eliminar?")),
                            Dialogs::instance(), [](bool) {});
         }},
        {"MessageDialog", Kind::Dialog, false,
         [](const Demo &, const Window &) {
             QCoro::connect(Dialogs::inform(QStringLiteral("Acerca de"), QStringLiteral("ZEFA")), Dialogs::instance(),
                            [] {});
         }},
        {"MasterPasswordDialog", Kind::Dialog, true,
         [](const Demo &, const Window &) { dialog("MasterPasswordDialog"); }},
        {"OrquideaInfoDialog", Kind::Dialog, false,
         [](const Demo &d, const Window &) { dialog("OrquideaInfoDialog", map({{"orquideaId", idOf(d.orquidea)}})); }},
        {"PremioDialog", Kind::Dialog, false,
         [](const Demo &d, const Window &) { dialog("PremioDialog", map({{"orquideaId", idOf(d.orquidea)}})); }},
        {"NoticiaDetailDialog", Kind::Dialog, false,
         [](const Demo &d, const Window &) {
             dialog("NoticiaDetailDialog",
                    map({{"title", d.noticia.value(QStringLiteral("titulo")).toString()},
                         {"imagen", QString()},
                         {"chips", QStringList()},
                         {"contenido", d.noticia.value(QStringLiteral("contenido")).toString()}}));
         }},
        // The sheet opens from the accounts page: that page is opened (and left to settle) first.
        {"AdminUserSheet", Kind::Sheet, true, [](const Demo &, const Window &w) {
             // The state object is found by the method it offers. If the page or the method is
             // missing nothing opens, shown() stays false and the result reports -1.0 as the time
             // to the frame.
             QObject *screen = w.pages->property("currentItem").value<QObject *>();
             QObject *state = screen == nullptr ? nullptr : findObject(screen, [](QObject *o) {
                 return o->metaObject()->indexOfMethod("openUserForm(int)") >= 0;
             });
             if (state != nullptr) {
                 QMetaObject::invokeMethod(state, "openUserForm", Q_ARG(int, -1));
             }
         }},
    };
    return all;
}

// Tells whether the row's view exists yet, not whether it has been drawn; the frame handler in
// main() adds that. Pages are checked by type, but any top dialog or opened sheet counts, so
// neither may be open before the row starts.
bool shown(const Row &row, const Window &w)
{
    switch (row.kind) {
    case Kind::Page:
        return isOf(w.pages->property("currentItem").value<QObject *>(), row.name);
    case Kind::Dialog:
        return w.dialogs->property("topDialog").value<QObject *>() != nullptr;
    case Kind::Sheet:
        return w.sheet->property("opened").toBool();
    case Kind::Tab: {
        // Looks for the screen anywhere below the tab stack, which works because a tab's screen is
        // built only when the tab is first visited.
        const QObject *screen = findObject(w.tabs, [&row](QObject *o) { return isOf(o, row.name); });
        return screen != nullptr;
    }
    }
    return false;
}

// Processes events while it waits, so loading, timers and frames go on. It returns in the same way
// when `done` holds and when the time runs out, so a caller that needs to know must check again.
void waitUntil(const std::function<bool()> &done, int timeoutMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

// Keeps the event loop running, where a plain sleep would block the very thread being measured.
// The default limit of waitUntil() applies here too: a wait of 45000 ms ends after about 30000.
void waitFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    waitUntil([&] { return clock.elapsed() >= ms; });
}

// The list object can exist before its data has arrived, so only a count above zero means that
// years are shown.
bool yearsShown(QQuickWindow *window)
{
    const QObject *list = findObject(window->contentItem(), [](QObject *o) {
        return o->objectName() == QLatin1String("eventosYearList");
    });
    return list != nullptr && list->property("count").toInt() > 0;
}

// Unwraps an outcome for steps the benchmark cannot do without. With no value it prints `what` and
// the error, then ends the program with code 1, so callers need no error path.
template<typename T>
T need(Outcome<T> outcome, const char *what)
{
    if (!outcome.value) {
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(outcome.error));
        std::exit(1);
    }
    return *outcome.value;
}

// Reads `key=value` lines and returns the first match without surrounding spaces. For the key
// "email" it skips 5 + 1 characters, so a further "=" in the value is kept. The "=" must follow
// the key directly, so "email" does not match "email2=". A missing file or key gives an empty
// string.
QString credential(const QString &file, const QString &key)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    for (const QByteArray &line : in.readAll().split('\n')) {
        if (line.startsWith(key.toLatin1() + '=')) {
            return QString::fromUtf8(line.mid(key.size() + 1)).trimmed();
        }
    }
    return {};
}

// Asks the server for one exhibition after another and stops at the first entry that has a photo.
// main() calls it before the window is created, so these requests are not part of the measured
// times.
Demo readDemo()
{
    Demo demo;
    const QJsonArray eventos = need(run(Api::getEventos()), "eventos");
    // The exhibition with the most entries among the first few, and its first entry with photos.
    for (const QJsonValue &evento : eventos) {
        const QJsonArray entries = need(run(Api::listOrquideasByEvento(idOf(evento.toObject()))), "orquideas");
        for (const QJsonValue &entry : entries) {
            const QJsonArray fotos = need(run(Api::getFotosOrquidea(idOf(entry.toObject()))), "fotos");
            if (!fotos.isEmpty()) {
                demo.evento = evento.toObject();
                demo.orquidea = entry.toObject();
                demo.foto = fotos.first().toObject();
                // Leaves only the loop over entries. The photo is set together with its entry and
                // exhibition, so the test below can use it as the sign that the outer loop may end
                // too.
                break;
            }
        }
        if (!demo.foto.isEmpty()) {
            break;
        }
    }
    const QJsonArray noticias = need(run(Api::getNoticias()), "noticias");
    if (!noticias.isEmpty()) {
        demo.noticia = noticias.first().toObject();
    }
    return demo;
}

} // namespace

// The phases follow a fixed order: arguments, session and records, window, settling, then the
// measured opening. Bad arguments return 2 and a failed preparation ends with 1, with the message
// on stderr in both cases.
int main(int argc, char *argv[])
{
    // Handled before the application object is created, so the names can be listed without a
    // display or a server.
    if (argc == 2 && QByteArray(argv[1]) == "--list") {
        for (const Row &row : rows()) {
            std::printf("%s\n", row.name);
        }
        return 0;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_first_openings DEMO_DIR HOST:PORT ROW [settle ms]\n");
        return 2;
    }
    const QString demoDir = QString::fromLocal8Bit(argv[1]);
    const QString host = QString::fromLocal8Bit(argv[2]);
    const QByteArray rowName(argv[3]);
    // Text that is not a number becomes 0, which means no settling time.
    const int settleMs = argc > 4 ? QByteArray(argv[4]).toInt() : 4000;
    // Only the fifth argument is looked at, so `nowarm` has to come after an explicit settle time:
    // `... ROW 4000 nowarm`.
    const bool warmUp = argc <= 5 || QByteArray(argv[5]) != "nowarm";
    const auto found = std::find_if(rows().cbegin(), rows().cend(), [&](const Row &r) { return rowName == r.name; });
    if (found == rows().cend()) {
        std::fprintf(stderr, "no row %s\n", rowName.constData());
        return 2;
    }
    const Row &row = *found;

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("zefa"));
    QGuiApplication::setOrganizationName(QStringLiteral("zefa"));
    KeyboardActivation::install();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ZefaStyle::apply();

    ApiConfig config;
    config.baseUrl = QUrl(QStringLiteral("https://%1/api").arg(host));
    QFile ca(demoDir + QStringLiteral("/ca.pem"));
    if (ca.open(QIODevice::ReadOnly)) {
        config.extraCaCertificates = QSslCertificate::fromData(ca.readAll(), QSsl::Pem);
    }
    Api::configure(config);
    Api::prepare();
    AuthProvider auth(std::make_unique<MemoryCredentialStore>());
    runVoid(auth.loadSession());
    const QString credentials = demoDir + QStringLiteral("/demo-credentials.txt");
    // Logs in before the root view is loaded, so the application starts with the session in place.
    // need() deals with a request that failed, the test below with one that was answered with a
    // refusal.
    if (row.admin) {
        const bool in = need(run(auth.login(credential(credentials, QStringLiteral("email")),
                                            credential(credentials, QStringLiteral("password")))),
                             "login");
        if (!in) {
            std::fprintf(stderr, "login refused\n");
            return 1;
        }
    }
    Demo demo = readDemo();
    demo.masterPassword = credential(credentials, QStringLiteral("master_password"));
    // Holds for AdminUsersScreen and AdminUserSheet only; the other administrator rows do without
    // this check. An empty text from runVoid() means success.
    if (QByteArray(row.name).startsWith("Admin")) {
        const QString refused = runVoid(Api::checkMasterPassword(demo.masterPassword));
        if (!refused.isEmpty()) {
            std::fprintf(stderr, "master password: %s\n", qPrintable(refused));
            return 1;
        }
    }

    // Declared before the engine so that it is destroyed after it: an engine does not own the
    // network factory it is given and may use it until its own end.
    std::unique_ptr<ViewerNetworkFactory> imageNetwork;
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    imageNetwork = installImageLoading(engine);
    // With ZEFA_STARTUP_TRACE set, every stall and the warm-up's steps are printed as they happen.
    traceStalls(app);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Zefa/ZefaApp.qml")));
    // The list of root objects is empty when the QML could not be loaded, which ends the run below
    // like a root that is not a window.
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (window == nullptr) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    // Compiling ahead starts only after the first screen has settled, so it does not compete with
    // start-up. The second connection merely marks its end in the trace.
    if (warmUp) {
        whenFirstScreenSettles(*window, [&engine] {
            StartupTrace::mark("warm-up-start");
            PageWarmUp::instance()->start(&engine);
        });
        QObject::connect(PageWarmUp::instance(), &PageWarmUp::doneChanged, [] { StartupTrace::mark("warm-up-done"); });
    }
    Window w;
    w.window = window;
    const auto byType = [window](const char *type) {
        return findObject(window, [type](QObject *o) { return isOf(o, type); });
    };
    w.pages = byType("NavigatorHost");
    w.dialogs = byType("DialogHost");
    w.sheet = byType("SheetHost");
    w.layoutState = findObject(window, [](QObject *o) { return o->metaObject()->indexOfMethod("tabSelected(int)") >= 0; });
    // This is Qt's own C++ class, whose name has no "_QML" directly after "QQuickStackLayout"
    // unless QML extends it, so isOf() would miss the plain type.
    w.tabs = findObject(window, [](QObject *o) { return QByteArray(o->metaObject()->className()).startsWith("QQuickStackLayout"); });
    if (!w.pages || !w.dialogs || !w.sheet || !w.layoutState || !w.tabs) {
        std::fprintf(stderr, "window parts not found\n");
        return 1;
    }
    waitUntil([window] { return yearsShown(window); });
    // Created after the years are shown, so stalls of the start-up are left out, while warm-up
    // work that falls into the settling time is counted.
    StallWatch settling;
    waitFor(settleMs);
    const double settlingStall = settling.longest();

    // The accounts page opens after the settling figure is taken and before the next watch exists,
    // so its own cost appears in neither.
    if (row.kind == Kind::Sheet) {
        page("AdminUsersScreen");
        waitFor(1500);
    }

    // The frame that shows the opened view: the first swap after the view exists.
    std::atomic<qint64> shownAtNs = -1;
    // Atomic because Qt may emit frameSwapped on the render thread, where the direct connection
    // runs the handler, while the poll timer sets this flag on the user-interface thread.
    std::atomic_bool viewExists = false;
    QElapsedTimer clock;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            // Keeps the first swap only. The flag is raised after the clock has been started, so
            // testing it first also keeps the handler from reading a clock that is not running.
            if (viewExists && shownAtNs < 0) {
                shownAtNs = clock.nsecsElapsed();
            }
        },
        Qt::DirectConnection);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (!viewExists && shown(row, w)) {
            viewExists = true;
            // Asks for one more frame. A view that was already drawn and stands still might cause
            // no further swap, and the time would never be set.
            window->update();
        }
    });
    // The short wait gets the watch going, and the reset then drops what it saw, so the figures
    // cover the opening alone.
    StallWatch stalls;
    waitFor(200);
    stalls.reset();
    StartupTrace::mark("opening");
    // Started before the row's call, so the time that the call itself blocks the thread is
    // included.
    clock.start();
    poll.start(5);
    row.open(demo, w);
    waitFor(2500);
    // A stall that ran past the end is counted once the watch's timer has run again.
    waitFor(50);
    // Read after the opening, so it is also 1 when the warm-up finished while the view was being
    // watched.
    const bool warmedUp = PageWarmUp::instance()->done();
    // A first swap at 84300000 ns is printed as 84.3. -1.0 means that no frame showed the view
    // within the watched time.
    std::printf("zefa-opening %s %.1f %.1f %d %.1f %.1f\n", row.name, stalls.longest(),
                shownAtNs < 0 ? -1.0 : double(shownAtNs) / 1e6, warmedUp ? 1 : 0, settlingStall, stalls.longestAt());
    // Output to a pipe is buffered; flushing hands the line over before the window and the engine
    // are torn down.
    std::fflush(stdout);
    return 0;
}
