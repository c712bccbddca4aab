#include "photo_grid_rules.h"

#include <algorithm>
#include <cmath>

namespace PhotoGridRules {

qsizetype initialVisible(qsizetype photoCount)
{
    return std::min<qsizetype>(pageSize, std::max<qsizetype>(0, photoCount));
}

qsizetype nextVisible(qsizetype visible, qsizetype photoCount)
{
    return std::clamp<qsizetype>(visible + pageSize, 0, std::max<qsizetype>(0, photoCount));
}

QString loadMoreLabel(qsizetype visible, qsizetype photoCount)
{
    if (visible >= photoCount) {
        return {};
    }
    return QStringLiteral("Cargar mas (") + QString::number(photoCount - visible) + QLatin1Char(')');
}

int columnsFor(double availableWidth)
{
    if (availableWidth > 800) {
        return 4;
    }
    if (availableWidth > 600) {
        return 3;
    }
    return 2;
}

double tileWidth(double availableWidth, double horizontalMargin, int columns)
{
    const double usable = availableWidth - 2 * horizontalMargin - (columns - 1) * spacing;
    return std::max(0.0, usable / columns);
}

int decodeWidth(double availableWidth, double horizontalMargin, double devicePixelRatio)
{
    const double physical =
        tileWidth(availableWidth, horizontalMargin, columnsFor(availableWidth)) * devicePixelRatio;
    return int(std::round(std::clamp(physical, 180.0, 720.0)));
}

int cacheExtent(bool wideWindow)
{
    return wideWindow ? 350 : 220;
}

} // namespace PhotoGridRules
