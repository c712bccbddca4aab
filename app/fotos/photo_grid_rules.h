#pragma once

#include <QString>
#include <QtGlobal>

/// Paging, columns and decode widths of the photo grids (events tab, entry page, gallery).
namespace PhotoGridRules {

/// Photos per "Cargar mas" step.
inline constexpr int pageSize = 12;
/// Photos per page of the gallery's pager.
inline constexpr int galleryPageSize = 50;
inline constexpr int spacing = 14;
/// The panes never grow wider than this.
inline constexpr double maxPaneWidth = 1100;

/// Photos shown after a load: the first page.
[[nodiscard]] qsizetype initialVisible(qsizetype photoCount, int size = pageSize);
/// Photos shown after "Cargar mas": one more page, never beyond the list.
[[nodiscard]] qsizetype nextVisible(qsizetype visible, qsizetype photoCount, int size = pageSize);
/// "Cargar mas (n)" with n the photos not yet shown; empty when nothing is left.
[[nodiscard]] QString loadMoreLabel(qsizetype visible, qsizetype photoCount);

/// Pages of `size` photos: ceil(photoCount / size).
[[nodiscard]] int pageCount(qsizetype photoCount, int size);
/// `page` limited to 0 .. pages - 1 (0 when there is no page).
[[nodiscard]] int clampPage(int page, qsizetype photoCount, int size);
/// "Pagina x de y".
[[nodiscard]] QString pageLabel(int page, int pages);
/// What a screen reader says of a tile: "Foto n de total" (n counted from 1 over all the photos).
[[nodiscard]] QString tileName(qsizetype number, qsizetype total);

/// 6 columns above 1400 logical pixels of grid width, 5 above 1100, 4 above 800, 3 above 600, else 2;
/// never more than `maxColumns` (4 in the events tab and the entry page, 6 in the gallery).
[[nodiscard]] int columnsFor(double availableWidth, int maxColumns = 4);
/// Width of one square tile.
[[nodiscard]] double tileWidth(double availableWidth, double horizontalMargin, int columns,
                               double gap = spacing);
/// The tile's physical width, limited to 180..720 and rounded half away from zero.
[[nodiscard]] int decodeWidth(double tileWidth, double devicePixelRatio);
/// How far beyond the visible area tiles are built: 350 on a wide window, else 220.
[[nodiscard]] int cacheExtent(bool wideWindow);

} // namespace PhotoGridRules
