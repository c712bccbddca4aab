#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "auth/passwords.h"
#include "auth/shared_state.h"
#include "store/data_paths.h"
#include "store/db.h"
#include "store/list_cache.h"

namespace zefa {

using Clock = std::function<std::chrono::system_clock::time_point()>;

class ListVersions;

/// What every request handler shares: the data folder, the database connections, the clock
/// (replaceable in tests to expire sessions and lockouts), the state every server process must
/// agree on (failed passwords, master-check marks, answers kept for repeated writes) and the
/// list answers kept for reads.
struct AppContext
{
    AppContext(DataPaths data_paths, db::Location location, Clock now_fn, PasswordCost cost,
               std::unique_ptr<SharedState> shared_state)
        : paths(std::move(data_paths)), pool(std::move(location)), clock(std::move(now_fn)), password_cost(cost),
          shared(std::move(shared_state))
    {}

    DataPaths paths;
    db::Pool pool;
    Clock clock;
    PasswordCost password_cost;
    std::unique_ptr<SharedState> shared;
    ListCache lists;
    /// Tells whether another process sharing the database has written since the kept lists were
    /// read; null when this process is the only one (SQLite).
    ListVersions *versions = nullptr;
};

} // namespace zefa
