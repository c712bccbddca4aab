#include "photo_grid_layout.h"

#include "eventos/eventos_rules.h"
#include "photo_grid_rules.h"

#include <algorithm>

void PhotoGridLayout::setAvailableWidth(double width)
{
    if (!qFuzzyCompare(width + 1, m_availableWidth + 1)) {
        m_availableWidth = width;
        Q_EMIT changed();
    }
}

void PhotoGridLayout::setWindowWidth(double width)
{
    if (!qFuzzyCompare(width + 1, m_windowWidth + 1)) {
        m_windowWidth = width;
        Q_EMIT changed();
    }
}

void PhotoGridLayout::setDevicePixelRatio(double ratio)
{
    if (ratio > 0 && !qFuzzyCompare(ratio, m_devicePixelRatio)) {
        m_devicePixelRatio = ratio;
        Q_EMIT changed();
    }
}

double PhotoGridLayout::gridWidth() const
{
    return std::min(m_availableWidth, PhotoGridRules::maxPaneWidth);
}

int PhotoGridLayout::columns() const
{
    return PhotoGridRules::columnsFor(gridWidth());
}

double PhotoGridLayout::margin() const
{
    return EventosRules::horizontalMargin(m_windowWidth);
}

double PhotoGridLayout::spacing()
{
    return PhotoGridRules::spacing;
}

double PhotoGridLayout::tileSize() const
{
    return PhotoGridRules::tileWidth(gridWidth(), margin(), columns());
}

int PhotoGridLayout::decodeWidth() const
{
    return PhotoGridRules::decodeWidth(gridWidth(), margin(), m_devicePixelRatio);
}

int PhotoGridLayout::cacheExtent() const
{
    return PhotoGridRules::cacheExtent(EventosRules::isWide(m_windowWidth));
}
