#include "photo_grid_layout.h"

#include "photo_grid_rules.h"
#include "widgets/window_class.h"

#include <algorithm>

void PhotoGridLayout::update(double &field, double value)
{
    if (!qFuzzyCompare(value + 1, field + 1)) {
        field = value;
        Q_EMIT changed();
    }
}

void PhotoGridLayout::setAvailableWidth(double width)
{
    update(m_availableWidth, width);
}

void PhotoGridLayout::setWindowWidth(double width)
{
    update(m_windowWidth, width);
}

void PhotoGridLayout::setDevicePixelRatio(double ratio)
{
    if (ratio > 0) {
        update(m_devicePixelRatio, ratio);
    }
}

void PhotoGridLayout::setMaxContentWidth(double width)
{
    update(m_maxContentWidth, width);
}

void PhotoGridLayout::setMaxColumns(int columns)
{
    if (columns != m_maxColumns) {
        m_maxColumns = columns;
        Q_EMIT changed();
    }
}

void PhotoGridLayout::setNarrowSpacing(double spacing)
{
    update(m_narrowSpacing, spacing);
}

double PhotoGridLayout::gridWidth() const
{
    return std::min(m_availableWidth, m_maxContentWidth);
}

int PhotoGridLayout::columns() const
{
    // Counted on the whole width the screen gives the grid, before the content cap: the gallery shows
    // 6 columns on a window wider than 1400 although its content stops at 1200. (With 4 columns at most
    // the cap changes nothing: 4 are reached above 800.)
    return PhotoGridRules::columnsFor(m_availableWidth, m_maxColumns);
}

double PhotoGridLayout::margin() const
{
    return WindowClass::wideAt(m_windowWidth) ? 24 : 16;
}

double PhotoGridLayout::spacing() const
{
    return WindowClass::narrowAt(m_windowWidth) ? m_narrowSpacing : PhotoGridRules::spacing;
}

double PhotoGridLayout::tileSize() const
{
    return PhotoGridRules::tileWidth(gridWidth(), margin(), columns(), spacing());
}

int PhotoGridLayout::decodeWidth() const
{
    return PhotoGridRules::decodeWidth(tileSize(), m_devicePixelRatio);
}

int PhotoGridLayout::cacheExtent() const
{
    return PhotoGridRules::cacheExtent(WindowClass::wideAt(m_windowWidth));
}
