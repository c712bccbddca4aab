// What the upload queue would send for real files made here: JPEGs with each EXIF orientation (the
// APP1 segment written by hand), a camera-sized photo, PNGs with and without transparent pixels, and
// files that are cut short, are not images or cannot be opened.

#include "fotos/foto_preparacion.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray encode(const QImage &image, const char *format, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

/// An APP1 "Exif" segment holding one big-endian IFD with the orientation tag (0x0112) only.
QByteArray exifOrientation(int orientation)
{
    QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2);                                  // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8);          // orientation, SHORT, count 1
    tiff += char(0) + QByteArray(1, char(orientation)) + QByteArray(2, '\0'); // value, padded
    tiff += QByteArray(4, '\0');                                        // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    return QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
}

/// Green, with the top left quarter red: where the red lands tells the orientation.
QImage marked(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    QPainter(&image).fillRect(0, 0, width / 2, height / 2, Qt::red);
    return image;
}

/// A JPEG of `image` with the orientation tag written right after its start marker.
QByteArray orientedJpeg(const QImage &image, int orientation)
{
    const QByteArray jpeg = encode(image, "jpeg");
    return jpeg.left(2) + exifOrientation(orientation) + jpeg.mid(2);
}

QString redCorner(const QImage &image)
{
    const auto red = [&](int x, int y) { return qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 80; };
    const int right = image.width() - 2;
    const int bottom = image.height() - 2;
    const QString vertical = red(1, 1) || red(right, 1) ? QStringLiteral("top") : QStringLiteral("bottom");
    const QString horizontal = red(1, 1) || red(1, bottom) ? QStringLiteral("left") : QStringLiteral("right");
    return vertical + QLatin1Char('-') + horizontal;
}

QImage withAlpha(bool transparent)
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(QColor(30, 90, 200, 255));
    if (transparent) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(0, 0, 32, 48, Qt::transparent);
    }
    return image;
}

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

class TestFotoPreparacion : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            return {};
        }
        return file.fileName();
    }

private Q_SLOTS:
    void whatIsSent_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("corner");

        const QImage small = marked(40, 20);
        const char *corners[] = {"top-left",     "top-right", "bottom-right", "bottom-left",
                                 "top-left",     "top-right", "bottom-right", "bottom-left"};
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const QSize upright = orientation >= 5 ? QSize(20, 40) : QSize(40, 20);
            QTest::addRow("orientation %d", orientation)
                << orientedJpeg(small, orientation) << utf8("flor.jpg") << utf8("") << QByteArray("jpeg") << upright
                << utf8(corners[orientation - 1]);
        }
        // 6000 × 4000 stored sideways, as a camera held upright writes it: turned, then the long side
        // brought to 4096.
        QTest::newRow("camera photo turned") << orientedJpeg(marked(6000, 4000), 6) << utf8("IMG_0001.JPG") << utf8("")
                                             << QByteArray("jpeg") << QSize(2730, 4096) << utf8("top-right");
        QTest::newRow("small photo never scaled up")
            << encode(marked(300, 200), "jpeg") << utf8("s.jpeg") << utf8("") << QByteArray("jpeg") << QSize(300, 200)
            << utf8("top-left");
        QTest::newRow("png with transparency stays png")
            << encode(withAlpha(true), "png") << utf8("logo.png") << utf8("") << QByteArray("png") << QSize(64, 48) << utf8("");
        QTest::newRow("opaque png goes as jpeg")
            << encode(withAlpha(false), "png") << utf8("captura.png") << utf8("") << QByteArray("jpeg") << QSize(64, 48) << utf8("");

        const QByteArray whole = encode(marked(400, 300), "jpeg");
        QTest::newRow("truncated jpeg") << whole.left(whole.size() * 2 / 3) << utf8("cortada.jpg")
                                        << utf8("La imagen está dañada o incompleta.") << QByteArray() << QSize() << utf8("");
        QTest::newRow("text named .jpg") << QByteArray("Lista de socios\nAna\nLuis\n") << utf8("socios.jpg")
                                         << utf8("El archivo no es una imagen.") << QByteArray() << QSize() << utf8("");
        QTest::newRow("empty file") << QByteArray() << utf8("vacia.jpg") << utf8("El archivo está vacío.") << QByteArray()
                                    << QSize() << utf8("");
    }

    void whatIsSent()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(QString, error);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QFETCH(QString, corner);

        const QString path = write(name, file);
        QVERIFY(!path.isEmpty());
        const FotoPreparada sent = FotoPreparacion::prepareLater(path).result();
        QCOMPARE(sent.error, error);
        QCOMPARE(sent.unusable, !error.isEmpty()); // each failure here lies in the file's content
        if (!error.isEmpty()) {
            QVERIFY(sent.bytes.isEmpty());
            return;
        }
        QCOMPARE(sent.format, format);
        QCOMPARE(sent.size, size);
        QCOMPARE(sent.fileName, QFileInfo(name).completeBaseName() + (format == "png" ? ".png" : ".jpg"));

        // What is sent is upright by itself: no orientation tag left for a viewer to apply again.
        QByteArray bytes = sent.bytes;
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.transformation(), QImageIOHandler::TransformationNone);
        const QImage image = reader.read();
        QCOMPARE(image.size(), size);
        if (!corner.isEmpty()) {
            QCOMPARE(redCorner(image), corner);
        }
        if (format == "png") {
            QCOMPARE(qAlpha(image.pixel(2, 2)), 0);
            QCOMPARE(qAlpha(image.pixel(60, 2)), 255);
        }
        if (format == "jpeg" && file.size() > 1000000) {
            QVERIFY(sent.bytes.size() < file.size());
        }
    }

    void missingFileCannotBeOpened()
    {
        const FotoPreparada sent = FotoPreparacion::prepare(m_dir.filePath("no-existe.jpg"));
        QCOMPARE(sent.error, QString::fromUtf8("No se pudo abrir el archivo."));
        QVERIFY(!sent.unusable); // it may be there on a retry
    }

    void jpegCompletenessLooksPastTheEmbeddedThumbnail()
    {
        // A thumbnail inside APP1 carries its own end marker; the main image cut short is still incomplete.
        const QByteArray thumbnail = encode(marked(16, 8), "jpeg");
        const int length = int(thumbnail.size()) + 8;
        const QByteArray app1 = QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) +
                                QByteArray("Exif\0\0", 6) + thumbnail;
        const QByteArray main = encode(marked(200, 100), "jpeg");
        const QByteArray whole = main.left(2) + app1 + main.mid(2);
        QVERIFY(FotoPreparacion::jpegComplete(whole));
        QVERIFY(FotoPreparacion::jpegComplete(whole + QByteArray(100, '\0'))); // a camera's trailer
        QVERIFY(!FotoPreparacion::jpegComplete(whole.left(whole.size() - 2)));
        QVERIFY(!FotoPreparacion::jpegComplete(whole.left(app1.size() + 40)));
    }
};

QTEST_GUILESS_MAIN(TestFotoPreparacion)
#include "tst_foto_preparacion.moc"
