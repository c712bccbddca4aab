/*
 * Passes the window-width rules of EventosRules on to QML; the entry list's margin alone is chosen
 * here, from the same wide test.
 */
#include "eventos_layout.h"

#include "eventos_rules.h"

bool EventosLayout::isWide(double windowWidth)
{
    return EventosRules::isWide(windowWidth);
}

bool EventosLayout::isNarrow(double windowWidth)
{
    return EventosRules::isNarrow(windowWidth);
}

int EventosLayout::horizontalMargin(double windowWidth)
{
    return EventosRules::horizontalMargin(windowWidth);
}

int EventosLayout::entryListMargin(double windowWidth)
{
    return EventosRules::isWide(windowWidth) ? 16 : 12;
}
