// Qt Quick tests of the feature-free views (buttons, fields, dialogs) under the application's style.

#include "widgets/zefa_style.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(ZefaPlugin)
Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)

class Setup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // Under the application's own style, so that style-dependent faults show here too.
    void applicationAvailable() { ZefaStyle::apply(); }

    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_widgets_quick, Setup)
#include "tst_widgets_quick.moc"
