#include "auth/sessions.h"

#include <ctime>

#include "auth/passwords.h"

namespace zefa {

std::int64_t unix_seconds(TimePoint time)
{
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

std::string iso_utc(TimePoint time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char out[32];
    const auto length = std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return std::string(out, length);
}

IssuedToken open_session(db::Database &db, std::int64_t admin_id, TimePoint now)
{
    IssuedToken issued{random_token(), now + kSessionLifetime};
    db.prepare("INSERT INTO sessions(token_hash, admin_id, expires_at) VALUES(?1, ?2, ?3)")
        .bind_all(token_digest(issued.token), admin_id, unix_seconds(issued.expires_at))
        .run();
    return issued;
}

std::optional<std::int64_t> session_admin(db::Database &db, std::string_view token, TimePoint now)
{
    auto stmt = db.prepare("SELECT a.id FROM sessions s JOIN admins a ON a.id = s.admin_id "
                           "WHERE s.token_hash = ?1 AND s.expires_at > ?2 AND a.activo = 1");
    stmt.bind_all(token_digest(token), unix_seconds(now));
    if (!stmt.step())
        return std::nullopt;
    return stmt.int_at(0);
}

void close_session(db::Database &db, std::string_view token)
{
    db.prepare("DELETE FROM sessions WHERE token_hash = ?1").bind_all(token_digest(token)).run();
}

void close_sessions_of(db::Database &db, std::int64_t admin_id)
{
    db.prepare("DELETE FROM sessions WHERE admin_id = ?1").bind_all(admin_id).run();
}

void purge_expired_sessions(db::Database &db, TimePoint now)
{
    db.prepare("DELETE FROM sessions WHERE expires_at <= ?1").bind_all(unix_seconds(now)).run();
}

} // namespace zefa
