#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/store.h"

namespace zefa {

using TimePoint = std::chrono::system_clock::time_point;

/// How long a login token stays valid. The client keeps its token across restarts, so this is
/// also the longest an administrator stays signed in without typing the password again.
inline constexpr std::chrono::hours kSessionLifetime{12};

struct IssuedToken
{
    std::string token;
    TimePoint expires_at;
};

/// Creates a session for the administrator; only the token's digest is stored.
[[nodiscard]] IssuedToken open_session(Store &store, std::int64_t admin_id, TimePoint now);
/// The administrator behind a token that is known, unexpired and belongs to an active account.
[[nodiscard]] std::optional<std::int64_t> session_admin(Store &store, std::string_view token, TimePoint now);

[[nodiscard]] std::int64_t unix_seconds(TimePoint time);
/// "yyyy-MM-ddTHH:mm:ssZ".
[[nodiscard]] std::string iso_utc(TimePoint time);
/// "yyyy-MM-dd HH:mm:ss" in UTC, as the database stores times of its own.
[[nodiscard]] std::string stored_utc(TimePoint time);

} // namespace zefa
