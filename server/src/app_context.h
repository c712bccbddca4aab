#pragma once

#include <chrono>
#include <functional>

#include "data_paths.h"
#include "db.h"
#include "login_throttle.h"
#include "passwords.h"

namespace zefa {

using Clock = std::function<std::chrono::system_clock::time_point()>;

/// What every request handler shares: the data folder, the database connections, the clock
/// (replaceable in tests to expire sessions and lockouts) and the failed-login counters.
struct AppContext
{
    AppContext(DataPaths data_paths, Clock now_fn, PasswordCost cost, LoginThrottle::Policy policy)
        : paths(std::move(data_paths)), pool(paths.database()), clock(std::move(now_fn)), password_cost(cost),
          throttle(policy)
    {}

    DataPaths paths;
    db::Pool pool;
    Clock clock;
    PasswordCost password_cost;
    LoginThrottle throttle;
};

} // namespace zefa
