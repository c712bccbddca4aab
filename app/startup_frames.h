#pragma once

#include <functional>

class QObject;

/// With the start-up trace on (startup_trace.h), marks the root view's creation ("root-created"), the
/// first frame of its window on screen ("first-frame") and the first frame that shows the exhibition
/// years ("years-visible"). Call it when the root view is complete; does nothing when the trace is off.
void traceStartupFrames(QObject &root);

/// With the start-up trace on, prints "zefa-stall <ms> <ms since the watch began>" whenever the
/// user-interface thread went longer than a frame (16 ms) without running its event loop, for as long
/// as the program runs. Does nothing when the trace is off.
void traceStalls(QObject &context);

/// Runs `then` once the application's first screen has settled: the exhibition years are shown (or
/// 10 s have passed, for a server that does not answer) and the window has drawn no frame for 300 ms
/// (or 2 s more have passed, for a screen that keeps animating). For work that must not delay the
/// first screen.
/// Call it with the root view (its window) once that is complete.
void whenFirstScreenSettles(QObject &root, std::function<void()> then);
