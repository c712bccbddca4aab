// The application's own pictures (icons, logo, glows) come from the "image://assets/" provider without
// any image decoder: the raw format of the build-time glows, the provider's answers, and a first screen's
// worth of them shown without loading an image-format plugin.

#include "images/asset_image_provider.h"
#include "images/image_loading.h"
#include "images/raw_image.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Checks the picture path from the bottom up: first the raw bytes, encoded and decoded again or
// damaged on purpose, then the provider called directly, then real QML controls that get their
// pictures through an engine. Failure shows as a null image in the first two stages and as a
// status that never becomes ready in the last. The last test looks at the whole process, so no
// other test here may use a picture that needs an image-format plugin. The imports link in the QML
// modules which that test's component uses.
Q_IMPORT_QML_PLUGIN(ZefaPlugin)
Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)

class TstAssetImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rawImageRoundTrip()
    {
        QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
        // Four different channel values, so that swapped channels would show; none exceeds the
        // alpha of 40, as premultiplied colour requires.
        image.fill(qRgba(10, 20, 30, 40));
        // The last pixel of the last row differs from the rest, which would expose mixed-up rows
        // and columns or lost data at the end.
        image.setPixel(2, 1, qRgba(200, 100, 0, 255));
        const QByteArray data = RawImage::encode(image);
        QCOMPARE(data.size(), RawImage::headerSize + 3 * 2 * 4);
        QCOMPARE(RawImage::decode(data), image);
    }

    void rawImageRefusesDamagedData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        const QByteArray whole = RawImage::encode(image);
        QByteArray wrongMagic = whole;
        wrongMagic[0] = 'P';
        QByteArray huge = whole;
        // Only the stored width changes; the pixel data is still that of a 4×4 picture.
        huge[6] = char(0x7f); // width far above any picture of the application
        QByteArray zeroHeight = whole;
        // The low byte comes first, so clearing this one byte turns the height of 4 into 0.
        zeroHeight[8] = 0;
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << whole.left(RawImage::headerSize);
        // The length must match exactly: 4 × 4 × 4 = 64 bytes after the header, so 63 and 65 are
        // both refused.
        QTest::newRow("one byte short") << whole.chopped(1);
        QTest::newRow("one byte long") << whole + 'x';
        QTest::newRow("wrong magic") << wrongMagic;
        QTest::newRow("huge size") << huge;
        QTest::newRow("zero height") << zeroHeight;
    }

    void rawImageRefusesDamagedData()
    {
        QFETCH(QByteArray, data);
        QVERIFY(RawImage::decode(data).isNull());
    }

    void providerAnswers_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("requested");
        // Holds one of three cases: a real size must be met exactly, QSize(0, 0) means that a null
        // image is expected, and the invalid QSize() means that the width follows from the
        // picture's own shape.
        QTest::addColumn<QSize>("expected");
        QTest::newRow("icon at the requested size") << "icons/calendar" << QSize(44, 44) << QSize(44, 44);
        QTest::newRow("icon at its own size") << "icons/calendar" << QSize() << QSize(24, 24);
        QTest::newRow("logo, height only keeps its shape") << "logo" << QSize(0, 64) << QSize();
        // Glows ignore the requested size; only the density after "@" changes them, as in 116 ×
        // 1.5 = 174.
        QTest::newRow("glow at its build size") << "glows/bar_item_compact" << QSize(10, 10) << QSize(116, 116);
        QTest::newRow("glow for a screen at 1x") << "glows/bar_item_compact@1" << QSize() << QSize(116, 116);
        QTest::newRow("glow for a screen at 2x") << "glows/bar_item_compact@2" << QSize() << QSize(232, 232);
        QTest::newRow("glow for a screen at 1.5x") << "glows/bar_item_compact@1.5" << QSize() << QSize(174, 174);
        QTest::newRow("glow at an absurd density") << "glows/bar_item_compact@400" << QSize() << QSize(0, 0);
        QTest::newRow("glow density not a number") << "glows/bar_item_compact@x" << QSize() << QSize(0, 0);
        QTest::newRow("unknown icon") << "icons/missing" << QSize(24, 24) << QSize(0, 0);
        QTest::newRow("climbing out") << "icons/../logo" << QSize(24, 24) << QSize(0, 0);
        QTest::newRow("not a plain name") << "icons/Calendar" << QSize(24, 24) << QSize(0, 0);
        QTest::newRow("unknown kind") << "fotos/calendar" << QSize(24, 24) << QSize(0, 0);
        QTest::newRow("logo with a name") << "logo/calendar" << QSize(24, 24) << QSize(0, 0);
    }

    void providerAnswers()
    {
        QFETCH(QString, id);
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        AssetImageProvider provider;
        QSize size;
        const QImage image = provider.requestImage(id, &size, requested);
        // Holds for refusals too: a null image has size 0×0, while `size` starts as -1×-1, so the
        // provider must write it even when it has no picture.
        QCOMPARE(size, image.size());
        // QSize() counts as empty as well, with a width of -1, so the width tells the two apart.
        // This must come before the isValid() test, which QSize(0, 0) would pass.
        if (expected.isEmpty() && expected.width() == 0) {
            QVERIFY(image.isNull());
            return;
        }
        if (expected.isValid()) {
            QCOMPARE(image.size(), expected);
        } else {
            // The logo's aspect ratio, from its own size.
            const QImage natural = provider.requestImage(id, nullptr, QSize());
            QCOMPARE(image.height(), requested.height());
            // Computed in double, as whole-number division would drop the fraction before qRound()
            // sees it.
            QCOMPARE(image.width(), qRound(double(natural.width()) * requested.height() / natural.height()));
        }
        // Something is drawn, and not everywhere.
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
            }
        }
        // A glow may be faint all over, so it is excused from having a pixel more than about half
        // opaque.
        QVERIFY(opaque > 0 || id.startsWith(QLatin1String("glows/")));
        // A picture that came out as a filled rectangle would fail here.
        QVERIFY(opaque < image.width() * image.height());
    }

    // What the first screen shows (icons, icon buttons, the logo, a glow) loads no image-format plugin
    // (their look-up and loading cost the start several milliseconds).
    void firstScreenPicturesLoadNoImagePlugin()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        const auto network = installImageLoading(engine);
        QQmlComponent component(&engine);
        component.setData(QByteArrayLiteral(R"(
            import QtQuick
            import Zefa
            Item {
                width: 300; height: 200
                property var pictures: [icon, button.contentItem, logo, glow.children[0]]
                ZefaIcon { id: icon; glyph: "calendar"; size: 22 }
                ZefaIconButton { id: button; iconName: "settings"; tip: "Configuración" }
                ZefaLogo { id: logo; height: 40 }
                GoldGlow { id: glow; image: "rail_item"; outset: 52; width: 200; height: 50 }
            })"),
                          QUrl(QStringLiteral("qrc:/asset_images_test.qml")));
        // create() hands the object to the caller. Being declared after the engine, the pointer
        // deletes it while the engine still exists.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        const QVariantList pictures = root->property("pictures").toList();
        QCOMPARE(pictures.size(), 4);
        for (const QVariant &picture : pictures) {
            const QObject *item = picture.value<QObject *>();
            QVERIFY(item != nullptr);
            // ZefaIconButton's content is the style's icon label: its image is a child.
            const QObject *image = item->property("status").isValid() ? item : item->findChild<QQuickItem *>();
            QVERIFY(image != nullptr);
            // Waits for each picture, since a check made before they have loaded would prove
            // nothing.
            QTRY_COMPARE(image->property("status").toInt(), 1 /* Image.Ready */);
        }
        // Linux lists here every file mapped into the process. Qt keeps its image-format plugins
        // in a directory named imageformats, so a loaded one shows by its path.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY2(!maps.readAll().contains("/imageformats/"), "an image-format plugin was loaded");
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below for the test
// slots to be found.
QTEST_MAIN(TstAssetImages)
#include "tst_asset_images.moc"
