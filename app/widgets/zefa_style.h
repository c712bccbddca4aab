#pragma once

/// The look every Qt Quick window of the process gets: the Material style, dark, with the gold accent
/// and the page colours of ZefaPalette. Set here, for the whole process, rather than on the root window,
/// so that the application and the Qt Quick test suites run under the same style.
namespace ZefaStyle {

/// Call once, after the application object exists and before the first QML engine loads a view.
void apply();

} // namespace ZefaStyle
