#include "startup.h"

#include "session/auth_provider.h"

QCoro::Task<> startApplication(AuthProvider &auth, std::function<void()> showRootView)
{
    co_await auth.loadSession();
    showRootView();
}
