#pragma once

#include <QObject>
#include <QtQuickTest/quicktest.h>

#include <memory>
#include <vector>

class QQmlEngine;
class ScriptedBackend;
class ViewerNetworkFactory;

/// The set-up of every Qt Quick test program: the application's own style, keyboard handling and photo
/// loading, test locations for the caches, and one scripted backend (`backend` in QML, see
/// ScriptedBackend) made once the application object exists and shared by all the program's QML files.
///
/// A warning while the program starts (up to the first QML file's engine being ready) ends it at once:
/// such warnings otherwise scroll by unnoticed above the results.
///
/// A suite that needs more derives from it and fills in the hooks; the derived class needs no moc.
class QuickTestSetup : public QObject
{
    Q_OBJECT

public:
    QuickTestSetup();
    ~QuickTestSetup() override;

    /// Runs the QML test files of `sourceDir` (or of -input) with this set-up.
    int exec(int argc, char **argv, const char *name, const char *sourceDir);

public Q_SLOTS:
    // Called by Qt Quick Test.
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);
    void cleanupTestCase();

protected:
    /// After the application object is made and the shared set-up is done.
    virtual void prepareApplication() {}
    /// For each QML test file's new engine, after `backend` is set on it.
    virtual void prepareEngine(QQmlEngine & /*engine*/) {}
    /// Before the shared objects go, while the application object still exists.
    virtual void cleanUp() {}

    [[nodiscard]] ScriptedBackend &backend() const { return *m_backend; }

private:
    std::unique_ptr<ScriptedBackend> m_backend;
    std::vector<std::unique_ptr<ViewerNetworkFactory>> m_imageNetwork;
};

/// The main of a Qt Quick test program `name` whose QML files are in QUICK_TEST_SOURCE_DIR, set up by
/// `SetupClass` (QuickTestSetup or a class derived from it).
#define ZEFA_QUICK_TEST_MAIN(name, SetupClass)                                                               \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        SetupClass setup;                                                                                    \
        return setup.exec(argc, argv, #name, QUICK_TEST_SOURCE_DIR);                                         \
    }
