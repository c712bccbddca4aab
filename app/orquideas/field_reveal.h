#pragma once

/// Where a scrolling form moves so that the field that took the focus shows with room around it.
namespace FieldReveal {

/// Room kept above a focused field (for its label and the field before it).
inline constexpr double roomAbove = 120;
/// Room kept below it (for an on-screen keyboard and the fields after it).
inline constexpr double roomBelow = 260;

/// The new scroll offset of a view `viewHeight` high over content `contentHeight` high, now at
/// `contentY`, for a field at `itemY` (in content coordinates) that is `itemHeight` high: unchanged
/// when the field already has its room; otherwise the least move that gives it, the room above
/// first when the view is too small for both; never beyond the content's ends.
[[nodiscard]] double contentY(double contentY, double viewHeight, double contentHeight, double itemY,
                              double itemHeight);

} // namespace FieldReveal
