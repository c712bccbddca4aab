#pragma once

/// Marks of the start-up's steps for a developer profiling it. When the environment variable
/// ZEFA_STARTUP_TRACE is set, each mark prints one line to standard error:
///
///     zefa-startup <monotonic clock in ms> <ms since the first mark> <step>
///
/// The monotonic clock is the system's CLOCK_MONOTONIC, so a script that notes the same clock before it
/// starts the process can tell how long each step took from the process's start. Without the variable a
/// mark costs one cached check and prints nothing; nothing else in the program depends on it.
namespace StartupTrace {

[[nodiscard]] bool enabled();
/// Thread-safe; a step's name is a short word without spaces.
void mark(const char *step);

} // namespace StartupTrace
