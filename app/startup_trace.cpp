#include "startup_trace.h"

#include <QtGlobal>

#include <cstdio>
#include <ctime>

namespace StartupTrace {

namespace {

double monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1.0e6;
}

} // namespace

bool enabled()
{
    static const bool on = qEnvironmentVariableIsSet("ZEFA_STARTUP_TRACE");
    return on;
}

void mark(const char *step)
{
    if (!enabled()) {
        return;
    }
    static const double first = monotonicMs();
    const double now = monotonicMs();
    // One formatted write per line, so lines of different threads do not interleave.
    std::fprintf(stderr, "zefa-startup %.3f %.3f %s\n", now, now - first, step);
    std::fflush(stderr);
}

} // namespace StartupTrace
