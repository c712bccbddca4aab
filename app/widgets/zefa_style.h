#pragma once

class QQmlEngine;

/// The look every Qt Quick window of the process gets: the Material style, dark, with the gold accent
/// and the page colours of ZefaPalette. Set here, for the whole process, rather than on the root window,
/// so that the application and the Qt Quick test suites run under the same style.
namespace ZefaStyle {

/// Call once, after the application object exists and before the first QML engine loads a view.
void apply();

/// Qt's own dialogs (the file chooser where no desktop portal runs) in this style on `engine`: Qt picks
/// their style's variant through the engine's file selector, which QQmlApplicationEngine makes only in
/// its load() and a window built in slices never calls; without it they come in the plain style's light
/// colours. Call before the first dialog is made.
void useOn(QQmlEngine &engine);

} // namespace ZefaStyle
