#pragma once

#include <QString>
#include <QtGlobal>

/// Paging, columns and decode widths of the photo grids (events tab, entry page, gallery).
namespace PhotoGridRules {

inline constexpr int pageSize = 12;
inline constexpr int spacing = 14;
/// The panes never grow wider than this.
inline constexpr double maxPaneWidth = 1100;

/// Photos shown after a load: the first page.
[[nodiscard]] qsizetype initialVisible(qsizetype photoCount);
/// Photos shown after "Cargar mas": one more page, never beyond the list.
[[nodiscard]] qsizetype nextVisible(qsizetype visible, qsizetype photoCount);
/// "Cargar mas (n)" with n the photos not yet shown; empty when nothing is left.
[[nodiscard]] QString loadMoreLabel(qsizetype visible, qsizetype photoCount);

/// 4 columns above 800 logical pixels of grid width, 3 above 600, else 2.
[[nodiscard]] int columnsFor(double availableWidth);
/// Width of one square tile.
[[nodiscard]] double tileWidth(double availableWidth, double horizontalMargin, int columns);
/// The tile's physical width, limited to 180..720 and rounded half away from zero.
[[nodiscard]] int decodeWidth(double availableWidth, double horizontalMargin, double devicePixelRatio);
/// How far beyond the visible area tiles are built: 350 on a wide window, else 220.
[[nodiscard]] int cacheExtent(bool wideWindow);

} // namespace PhotoGridRules
