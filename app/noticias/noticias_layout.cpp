/*
 * Derives the news tab's sizes from the window width, with margin, thumbnail and preview length
 * sharing one wide-window test.
 */
#include "noticias_layout.h"

#include "fotos/photo_grid_rules.h"
#include "widgets/window_class.h"

bool NoticiasLayout::isWide(double windowWidth)
{
    return WindowClass::wideAt(windowWidth);
}

int NoticiasLayout::sideMargin(double windowWidth)
{
    return isWide(windowWidth) ? 24 : 16;
}

int NoticiasLayout::thumbnailSize(double windowWidth)
{
    return isWide(windowWidth) ? 130 : 92;
}

int NoticiasLayout::previewLines(double windowWidth)
{
    return isWide(windowWidth) ? 10 : 8;
}

int NoticiasLayout::decodeWidth(double logicalWidth, double devicePixelRatio)
{
    return PhotoGridRules::decodeWidth(logicalWidth, devicePixelRatio);
}

double NoticiasLayout::readingWidth(double windowWidth)
{
    // A width of 600 gives 528 and 639 gives about 562, slightly more than the fixed 560 from 640
    // on.
    return windowWidth >= 640 ? 560 : windowWidth * 0.88;
}
