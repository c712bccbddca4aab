#pragma once

#include <chrono>
#include <functional>

#include "store/data_paths.h"
#include "store/db.h"
#include "store/idempotency_store.h"
#include "store/list_cache.h"
#include "auth/login_throttle.h"
#include "auth/passwords.h"
#include "auth/session_unlocks.h"

namespace zefa {

using Clock = std::function<std::chrono::system_clock::time_point()>;

/// The failed-password counters: per client address (tight) and per account (looser, since
/// anyone who knows an address can add to it).
struct ThrottlePolicies
{
    LoginThrottle::Policy per_address{};
    LoginThrottle::Policy per_account{10, std::chrono::minutes(15), std::chrono::minutes(15)};
};

/// What every request handler shares: the data folder, the database connections, the clock
/// (replaceable in tests to expire sessions and lockouts), the failed-password counters, the
/// sessions that passed the master check, the answers kept for repeated writes and the list
/// answers kept for reads.
struct AppContext
{
    AppContext(DataPaths data_paths, Clock now_fn, PasswordCost cost, ThrottlePolicies policies)
        : paths(std::move(data_paths)), pool(paths.database()), clock(std::move(now_fn)), password_cost(cost),
          address_throttle(policies.per_address), account_throttle(policies.per_account)
    {}

    DataPaths paths;
    db::Pool pool;
    Clock clock;
    PasswordCost password_cost;
    LoginThrottle address_throttle;
    LoginThrottle account_throttle;
    SessionUnlocks unlocks;
    IdempotencyStore idempotency;
    ListCache lists;
};

} // namespace zefa
