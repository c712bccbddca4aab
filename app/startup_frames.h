#pragma once

class QQmlApplicationEngine;

/// With the start-up trace on (startup_trace.h), marks the first frame of the application's window on
/// screen ("first-frame") and the first frame that shows the exhibition years ("years-visible"). Does
/// nothing when the trace is off.
void traceStartupFrames(QQmlApplicationEngine &engine);
