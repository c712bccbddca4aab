// Qt's own dialogs (the file chooser where no desktop portal runs) come in the application's style: an
// engine set up as the application's resolves Qt's file dialog to its Material variant, where a bare
// engine gets the plain style's light one.

#include "widgets/zefa_style.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

namespace {

/// The file Qt's file dialog is made from on `engine`, once the controls (which name the style to the
/// file selectors) and the dialogs' implementation (which brings their files) are imported there.
QString fileDialogSource(QQmlEngine &engine)
{
    QQmlComponent controls(&engine);
    controls.setData("import QtQuick.Controls\nimport QtQuick.Dialogs.quickimpl\nControl {}", QUrl());
    const std::unique_ptr<QObject> made(controls.create());
    if (!made) {
        return controls.errorString();
    }
    return engine
        .interceptUrl(QUrl(QStringLiteral("qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/FileDialog.qml")),
                      QQmlAbstractUrlInterceptor::QmlFile)
        .toString();
}

} // namespace

class TestZefaStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZefaStyle::apply(); }

    void qtDialogsComeInTheApplicationStyle()
    {
        QQmlEngine bare;
        QVERIFY2(!fileDialogSource(bare).contains(QStringLiteral("+Material")), qPrintable(fileDialogSource(bare)));

        QQmlEngine engine;
        ZefaStyle::useOn(engine);
        const QString source = fileDialogSource(engine);
        QVERIFY2(source.endsWith(QStringLiteral("/+Material/FileDialog.qml")), qPrintable(source));
    }
};

QTEST_MAIN(TestZefaStyle)
#include "tst_zefa_style.moc"
