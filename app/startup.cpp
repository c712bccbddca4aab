#include "startup.h"

#include "api/api.h"
#include "session/auth_provider.h"
#include "startup_trace.h"

namespace {

// A failure reaches the screen through its own read, which joins this one.
QCoro::Task<> readIgnoringFailure(QCoro::Task<QJsonArray> read)
{
    try {
        co_await std::move(read);
    } catch (const FriendlyException &) {
    }
}

StartupSteps showOnly(std::function<void()> showRootView)
{
    StartupSteps steps;
    steps.showRootView = std::move(showRootView);
    return steps;
}

} // namespace

QCoro::Task<> startApplication(AuthProvider &auth, StartupSteps steps)
{
    if (steps.prepare) {
        steps.prepare();
    }
    StartupTrace::mark("session-loading");
    co_await auth.loadSession();
    StartupTrace::mark("session-known");
    if (steps.firstReads) {
        steps.firstReads();
    }
    steps.showRootView();
}

QCoro::Task<> startApplication(AuthProvider &auth, std::function<void()> showRootView)
{
    return startApplication(auth, showOnly(std::move(showRootView)));
}

void sendHomeScreenReads()
{
    // Runs on by itself; the tab's state reads the same list and gets this answer.
    (void)readIgnoringFailure(Api::getEventos());
}
