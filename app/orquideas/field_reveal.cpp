/*
 * Computes a scroll offset by moving down for the room below a field, then up for the room above
 * it.
 */
#include "field_reveal.h"

#include <algorithm>

namespace FieldReveal {

double contentY(double contentY, double viewHeight, double contentHeight, double itemY, double itemHeight)
{
    double target = contentY;
    const double bottomNeeded = itemY + itemHeight + roomBelow;
    if (bottomNeeded > target + viewHeight) {
        target = bottomNeeded - viewHeight;
    }
    const double topNeeded = itemY - roomAbove;
    // Runs second so that it wins: for a 40 high field at 1000 in a 300 high view at 0, the target
    // goes to 1000, then back to 880.
    if (topNeeded < target) {
        target = topNeeded;
    }
    // Content shorter than the view gives 0, which keeps the clamp's bounds in order.
    const double last = std::max(0.0, contentHeight - viewHeight);
    return std::clamp(target, 0.0, last);
}

} // namespace FieldReveal
