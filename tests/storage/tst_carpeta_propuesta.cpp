// The folder a save chooser opens in: the last file's folder, else the desktop's folder, else home —
// the first that exists.

#include "storage/carpeta_propuesta.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestCarpetaPropuesta : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void theFirstFolderThatExists()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A location the test mode moves under ~/.qttest (it does not move Documents or Pictures: the
        // test must never remove a real folder of the user).
        constexpr auto ubicacion = QStandardPaths::AppDataLocation;
        const QString documentos = QStandardPaths::writableLocation(ubicacion);
        QVERIFY2(documentos.contains(QStringLiteral("/.qttest/")), qPrintable(documentos));
        QDir(documentos).removeRecursively();

        // Nothing saved yet and no such folder: home.
        QCOMPARE(CarpetaPropuesta::para(ubicacion), QUrl::fromLocalFile(QDir::homePath()));

        // The last file's folder, even when the location's folder exists.
        QVERIFY(QDir().mkpath(documentos));
        QCOMPARE(CarpetaPropuesta::para(ubicacion, dir.filePath(QStringLiteral("a.pdf"))),
                 QUrl::fromLocalFile(dir.path()));

        // The last file's folder is gone: the location's folder.
        QCOMPARE(CarpetaPropuesta::para(ubicacion, dir.filePath(QStringLiteral("no/a.pdf"))),
                 QUrl::fromLocalFile(documentos));
        QDir(documentos).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(TestCarpetaPropuesta)
#include "tst_carpeta_propuesta.moc"
