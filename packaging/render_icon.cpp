// Renders the application's SVG icon to a square PNG of the given size, for the icon theme's
// fixed-size folders: zefa-render-icon SVG SIZE OUT.png
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

// Returns 2 for wrong arguments and 1 when the SVG cannot be read or the PNG cannot be written, so
// a calling script can tell them apart.
int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SVG SIZE OUT.png\n", argv[0]);
        return 2;
    }
    bool sizeOk = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&sizeOk);
    if (!sizeOk || size < 8 || size > 1024) {
        std::fprintf(stderr, "%s: SIZE must be a whole number from 8 to 1024\n", argv[0]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, which would show wherever the drawing leaves the
    // square uncovered.
    image.fill(Qt::transparent);
    {
        // The painter has its own block so that it has finished with the image before the save.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // A drawing that is not square is scaled to fit, not stretched.
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        return 1;
    }
    return 0;
}
