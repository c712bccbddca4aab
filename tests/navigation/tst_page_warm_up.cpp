// The views compiled ahead after start-up: which ones, that they are the ones the views that open pages
// take, and that the user's input holds the compiling back.

#include "navigation/page_warm_up.h"
#include "widgets/zefa_style.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Checks the warm-up that compiles views ahead of use. viewsOf() is run over table text, then the
// single PageWarmUp of the process is run against a real engine. That second test takes its list
// of views from the module's own qmldir, holds the compiling back with key presses, and asks for
// each compiled component through an object that belongs to the engine. It ends with an object of
// another engine, which must get nothing.
Q_IMPORT_QML_PLUGIN(ZefaPlugin)
Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)

using View = PageWarmUp::View;

namespace {

// Reads the qmldir compiled into the program, so the list follows the module as built. If the
// resource cannot be opened the list is empty, which the caller has to check for.
QList<View> moduleViews()
{
    QFile qmldir(QStringLiteral(":/qt/qml/Zefa/qmldir"));
    return qmldir.open(QIODevice::ReadOnly) ? PageWarmUp::viewsOf(QString::fromUtf8(qmldir.readAll()), {})
                                            : QList<View>();
}

} // namespace

class TestPageWarmUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test function, so before any QML of the module is loaded.
    void initTestCase() { ZefaStyle::apply(); }

    void viewsOf_data()
    {
        QTest::addColumn<QString>("qmldir");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QList<View>>("expected");

        // Several lines must be dropped: the module and prefer lines, ZefaApp, FotoGrid, the
        // singleton, and ScreenHelper, which has "Screen" in its name but not at the end. The last
        // line ends in "\r\n" while the expected path has no "\r", so both line endings must be
        // read.
        const QString qmldir = QStringLiteral("module Zefa\n"
                                              "prefer :/qt/qml/Zefa/\n"
                                              "ZefaApp 1.0 ZefaApp.qml\n"
                                              "ConfirmDialog 1.0 navigation/ConfirmDialog.qml\n"
                                              "FotoGrid 1.0 fotos/FotoGrid.qml\n"
                                              "LoginScreen 1.0 cuenta/LoginScreen.qml\n"
                                              "singleton ZefaPalette 1.0 widgets/ZefaPalette.qml\n"
                                              "AdminUserSheet 1.0 cuenta/AdminUserSheet.qml\n"
                                              "ScreenHelper 1.0 widgets/ScreenHelper.qml\n"
                                              "GaleriaScreen 1.0 galeria/GaleriaScreen.qml\r\n");
        const View confirm{QStringLiteral("ConfirmDialog"), QStringLiteral("navigation/ConfirmDialog.qml")};
        const View login{QStringLiteral("LoginScreen"), QStringLiteral("cuenta/LoginScreen.qml")};
        const View sheet{QStringLiteral("AdminUserSheet"), QStringLiteral("cuenta/AdminUserSheet.qml")};
        const View galeria{QStringLiteral("GaleriaScreen"), QStringLiteral("galeria/GaleriaScreen.qml")};
        QTest::newRow("only screens, dialogs and sheets, in the file's order")
            << qmldir << QStringList() << QList<View>{confirm, login, sheet, galeria};
        // GaleriaScreen and LoginScreen move to the front in the order asked for. ConfirmDialog
        // and AdminUserSheet follow in file order, and the moved ones are not listed again.
        QTest::newRow("the first ones first, a name the module lacks skipped")
            << qmldir << QStringList{QStringLiteral("GaleriaScreen"), QStringLiteral("NoSuchScreen"),
                                     QStringLiteral("LoginScreen")}
            << QList<View>{galeria, login, confirm, sheet};
        QTest::newRow("nothing to compile") << QStringLiteral("module Zefa\n") << QStringList() << QList<View>();
    }

    void viewsOf()
    {
        QFETCH(QString, qmldir);
        QFETCH(QStringList, first);
        QFETCH(QList<View>, expected);
        // The lists are compared element by element, so the order counts as well as the content.
        QCOMPARE(PageWarmUp::viewsOf(qmldir, first), expected);
    }

    // One test for the whole run: the warm-up is one per process, as in the application.
    void compilesEveryViewForItsEngineAfterTheUserPauses()
    {
        const QList<View> views = moduleViews();
        // Guards against an empty list: views.first() below needs an element, and the final loop
        // would pass without checking anything.
        QVERIFY(views.size() >= 20);

        // Declared before the component and the loader so that it is destroyed after them.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent loaderType(&engine);
        loaderType.setData("import Zefa\nTypeLoader {}", QUrl(QStringLiteral("memory:/Loader.qml")));
        // The component may still be loading its imports after setData(), and create() needs it to
        // be ready.
        QTRY_VERIFY_WITH_TIMEOUT(!loaderType.isLoading(), 20000);
        std::unique_ptr<QObject> loader(loaderType.create());
        QVERIFY2(loader, qPrintable(loaderType.errorString()));

        PageWarmUp *warmUp = PageWarmUp::instance();
        warmUp->start(&engine);
        // While the user types, nothing is compiled.
        QObject keyTarget;
        // Ten presses about 100 ms apart keep the input going for roughly a second.
        for (int i = 0; i < 10; ++i) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            // sendEvent() delivers at once and needs neither a window nor the keyboard focus.
            QCoreApplication::sendEvent(&keyTarget, &key);
            // The wait runs the event loop, which gives the warm-up its chance to compile; without
            // it the null check would prove nothing.
            QTest::qWait(100);
            QVERIFY(warmUp->component(views.first().name, loader.get()) == nullptr);
        }
        // No key is sent after the loop, so the pause starts here.
        QTRY_VERIFY_WITH_TIMEOUT(warmUp->done(), 60000);

        QStringList notReady;
        for (const View &view : views) {
            const QQmlComponent *component = warmUp->component(view.name, loader.get());
            // The address is compared too, because a ready component under the right name could
            // still come from another file.
            if (component == nullptr || !component->isReady() || !component->url().toString().endsWith(view.file)) {
                notReady.append(view.name);
            }
        }
        QVERIFY2(notReady.isEmpty(), qPrintable(notReady.join(QLatin1Char(' '))));

        // The views that open pages by name take the compiled component.
        QQmlComponent *found = nullptr;
        // The method is called by name, and invokeMethod() returns false if the object has no
        // "component" taking a string.
        QVERIFY(QMetaObject::invokeMethod(loader.get(), "component", Q_RETURN_ARG(QQmlComponent *, found),
                                          Q_ARG(QString, QStringLiteral("LoginScreen"))));
        QVERIFY(found != nullptr);
        // The pointers must be equal: a second component compiled from the same file would not do.
        QCOMPARE(found, warmUp->component(QStringLiteral("LoginScreen"), loader.get()));

        // Another engine's views are its own to compile.
        QQmlEngine other;
        QQmlComponent otherType(&other);
        // A plain QtObject is enough, since only the engine it belongs to matters.
        otherType.setData("import QtQml\nQtObject {}", QUrl(QStringLiteral("memory:/Other.qml")));
        QTRY_VERIFY_WITH_TIMEOUT(!otherType.isLoading(), 20000);
        std::unique_ptr<QObject> stranger(otherType.create());
        QVERIFY2(stranger, qPrintable(otherType.errorString()));
        // The same name gave a component a few lines above, so the null comes from the engine and
        // not from a view that is missing.
        QVERIFY(warmUp->component(QStringLiteral("LoginScreen"), stranger.get()) == nullptr);
    }
};

QTEST_MAIN(TestPageWarmUp)
#include "tst_page_warm_up.moc"
