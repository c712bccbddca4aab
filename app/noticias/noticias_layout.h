#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The news tab's measures for its views (QML singleton `NoticiasLayout`), by the window's width.
class NoticiasLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The list of cards is never wider than this, and stands centred.
    Q_PROPERTY(double listMaxWidth READ listMaxWidth CONSTANT)
    Q_PROPERTY(int cardSpacing READ cardSpacing CONSTANT)
    Q_PROPERTY(int listTopMargin READ listTopMargin CONSTANT)
    /// Room below the last card, so that it scrolls clear of the floating button.
    Q_PROPERTY(int listBottomMargin READ listBottomMargin CONSTANT)
    /// The height of the reading dialog's image.
    Q_PROPERTY(int readingImageHeight READ readingImageHeight CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static double listMaxWidth() { return 980; }
    [[nodiscard]] static int cardSpacing() { return 14; }
    [[nodiscard]] static int listTopMargin() { return 16; }
    [[nodiscard]] static int listBottomMargin() { return 140; }
    [[nodiscard]] static int readingImageHeight() { return 180; }

    /// At least 900 logical pixels.
    Q_INVOKABLE [[nodiscard]] static bool isWide(double windowWidth);
    /// 24 on a wide window, else 16.
    Q_INVOKABLE [[nodiscard]] static int sideMargin(double windowWidth);
    /// The card's square thumbnail: 130 on a wide window, else 92.
    Q_INVOKABLE [[nodiscard]] static int thumbnailSize(double windowWidth);
    /// Lines of the card's preview: 10 on a wide window, else 8.
    Q_INVOKABLE [[nodiscard]] static int previewLines(double windowWidth);
    /// The physical width a picture shown `logicalWidth` wide is decoded at (the photo grids' rule).
    Q_INVOKABLE [[nodiscard]] static int decodeWidth(double logicalWidth, double devicePixelRatio);
    /// The reading dialog's content: 560 when the window is at least 640 wide, else 88 % of it.
    Q_INVOKABLE [[nodiscard]] static double readingWidth(double windowWidth);
};
