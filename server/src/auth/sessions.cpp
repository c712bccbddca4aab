/*
 * Issues login tokens and resolves them again, passing the store a digest in place of the token
 * itself. Both directions use the same digest function and whole Unix seconds, so what
 * open_session writes is what session_admin compares with. The text forms of a time share one UTC
 * formatter.
 */
#include "auth/sessions.h"

#include <ctime>

#include "auth/passwords.h"

namespace zefa {

namespace {

std::string formatted_utc(TimePoint time, const char *format)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    // The longest format used here yields 20 characters; strftime would return 0 if the text did
    // not fit.
    char out[32];
    const auto length = std::strftime(out, sizeof out, format, &parts);
    return std::string(out, length);
}

} // namespace

std::int64_t unix_seconds(TimePoint time)
{
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

std::string iso_utc(TimePoint time)
{
    return formatted_utc(time, "%Y-%m-%dT%H:%M:%SZ");
}

std::string stored_utc(TimePoint time)
{
    return formatted_utc(time, "%Y-%m-%d %H:%M:%S");
}

IssuedToken open_session(Store &store, std::int64_t admin_id, TimePoint now)
{
    IssuedToken issued{random_token(), now + kSessionLifetime};
    store.add_session(token_digest(issued.token), admin_id, unix_seconds(issued.expires_at));
    return issued;
}

std::optional<std::int64_t> session_admin(Store &store, std::string_view token, TimePoint now)
{
    return store.session_admin(token_digest(token), unix_seconds(now));
}

} // namespace zefa
