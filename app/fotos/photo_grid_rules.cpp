/*
 * Pure arithmetic behind paged photo grids, with no stored state. Paging counts are kept between
 * zero and the number of photos, so an empty list or a stale page still gives usable values. For
 * layout, the column count feeds the tile width, which in turn feeds the decode width.
 */
#include "photo_grid_rules.h"

#include <algorithm>
#include <cmath>

namespace PhotoGridRules {

qsizetype initialVisible(qsizetype photoCount, int size)
{
    return std::min<qsizetype>(size, std::max<qsizetype>(0, photoCount));
}

qsizetype nextVisible(qsizetype visible, qsizetype photoCount, int size)
{
    return std::clamp<qsizetype>(visible + size, 0, std::max<qsizetype>(0, photoCount));
}

QString loadMoreLabel(qsizetype visible, qsizetype photoCount)
{
    if (visible >= photoCount) {
        return {};
    }
    return QStringLiteral("Cargar mas (") + QString::number(photoCount - visible) + QLatin1Char(')');
}

int pageCount(qsizetype photoCount, int size)
{
    // Adding size - 1 rounds the division up: 101 photos at 50 give 150 / 50 = 3 pages.
    return size > 0 ? int((std::max<qsizetype>(0, photoCount) + size - 1) / size) : 0;
}

int clampPage(int page, qsizetype photoCount, int size)
{
    // With no pages the upper bound would be -1, and std::clamp needs it no lower than 0.
    return std::clamp(page, 0, std::max(0, pageCount(photoCount, size) - 1));
}

QString pageLabel(int page, int pages)
{
    return QStringLiteral("Pagina ") + QString::number(page + 1) + QStringLiteral(" de ") +
           QString::number(pages);
}

QString tileName(qsizetype number, qsizetype total)
{
    return QStringLiteral("Foto ") + QString::number(number) + QStringLiteral(" de ") + QString::number(total);
}

int columnsFor(double availableWidth, int maxColumns)
{
    int columns = 2;
    // The bounds are exclusive: a width of exactly 800 passes only 600 and gives 3 columns.
    for (const double above : {600.0, 800.0, 1100.0, 1400.0}) {
        if (availableWidth > above) {
            ++columns;
        }
    }
    return std::clamp(columns, 2, std::max(2, maxColumns));
}

double tileWidth(double availableWidth, double horizontalMargin, int columns, double gap)
{
    // For example, (1100 - 48 - 42) / 4 = 252.5 with margin 24, 4 columns and gap 14.
    const double usable = availableWidth - 2 * horizontalMargin - (columns - 1) * gap;
    return std::max(0.0, usable / columns);
}

int decodeWidth(double tileWidth, double devicePixelRatio)
{
    return int(std::round(std::clamp(tileWidth * devicePixelRatio, 180.0, 720.0)));
}

int cacheExtent(bool wideWindow)
{
    return wideWindow ? 350 : 220;
}

} // namespace PhotoGridRules
