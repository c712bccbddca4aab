#include <chrono>
#include <optional>

#include "auth/passwords.h"
#include "routes/request_fields.h"
#include "routes/router.h"
#include "store/schema.h"
#include "auth/sessions.h"

namespace zefa {

namespace {

std::string lower_ascii(std::string text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

/// One password attempt, counted against the client's address and the account before the
/// password is checked. Left unconfirmed, it stays counted as a failure.
class CountedAttempt
{
public:
    CountedAttempt(Call &call, std::string kind, const std::string &account)
        : m_app(call.app), m_address_key(kind + ":" + call.req.remote_addr),
          m_account_key(kind + "#" + account)
    {
        const auto now = m_app.clock();
        refuse_while_blocked(m_app.address_throttle.blocked_for(m_address_key, now));
        refuse_while_blocked(m_app.account_throttle.blocked_for(m_account_key, now));
        m_app.address_throttle.record_failure(m_address_key, now);
        m_app.account_throttle.record_failure(m_account_key, now);
    }

    /// The password was right: this attempt is no failure of the address, and the account's
    /// failures are forgotten (no other account's).
    void succeeded()
    {
        m_app.address_throttle.forgive(m_address_key);
        m_app.account_throttle.record_success(m_account_key);
    }

private:
    static void refuse_while_blocked(const std::optional<std::chrono::seconds> &wait)
    {
        if (!wait)
            return;
        const auto minutes = std::chrono::ceil<std::chrono::minutes>(*wait).count();
        throw ApiError(429, "Demasiados intentos fallidos. Espera " + std::to_string(minutes) +
                                (minutes == 1 ? " minuto" : " minutos") + " antes de volver a intentarlo.");
    }

    AppContext &m_app;
    std::string m_address_key;
    std::string m_account_key;
};

/// A password member checked only for type and size: it is compared or hashed as typed.
std::string password_member(const Json &body, std::string_view key)
{
    return require_raw_text(body, key, kMaxPasswordLength);
}

struct AdminRow
{
    std::int64_t id = 0;
    std::string nombre;
    std::string email;
    std::string password_hash;
};

std::optional<AdminRow> active_admin_by_email(db::Database &db, std::string_view email)
{
    auto stmt =
        db.prepare("SELECT id, nombre, email, password_hash FROM admins WHERE email = ?1 AND activo = 1");
    stmt.bind_all(email);
    if (!stmt.step())
        return std::nullopt;
    return AdminRow{stmt.int_at(0), stmt.text_at(1), stmt.text_at(2), stmt.text_at(3)};
}

bool credentials_match(const std::optional<AdminRow> &admin, std::string_view password)
{
    if (!admin) {
        verify_against_dummy(password);
        return false;
    }
    return verify_password(admin->password_hash, password);
}

Json login(Call &call)
{
    const Json body = parse_json_body(call.req);
    const std::string email = trim(require_line(body, "email", 254));
    const std::string password = password_member(body, "password");
    if (email.empty() || password.empty())
        throw ApiError(400, "Escribe el correo y la contraseña.");
    CountedAttempt attempt(call, "login", lower_ascii(email));
    const auto admin = active_admin_by_email(call.db, email);
    if (!credentials_match(admin, password))
        throw ApiError(403, "Correo o contraseña incorrectos.");
    attempt.succeeded();
    const auto now = call.app.clock();
    purge_expired_sessions(call.db, now);
    const IssuedToken issued = open_session(call.db, admin->id, now);
    return Json{{"token", issued.token},
                {"expires_at", iso_utc(issued.expires_at)},
                {"admin", {{"id", admin->id}, {"nombre", admin->nombre}, {"email", admin->email}}}};
}

/// Ends the caller's own session. Public, so that it can be repeated: a token that is unknown,
/// expired or already ended (or none at all) gets the same answer, and nothing changes.
Json logout(Call &call)
{
    if (const auto token = request_token(call.req)) {
        close_session(call.db, *token);
        call.app.unlocks.forget(token_digest(*token));
    }
    return Json{{"ok", true}};
}

Json master_check(Call &call)
{
    const std::string password = password_member(parse_json_body(call.req), "password");
    CountedAttempt attempt(call, "master", std::to_string(call.admin_id));
    const auto stored = get_setting(call.db, kMasterPasswordSetting);
    if (!stored || !verify_password(*stored, password))
        throw ApiError(403, "La contraseña maestra es incorrecta.");
    attempt.succeeded();
    // The account routes answer this session from now on (for a while after each use).
    call.app.unlocks.unlock(call.session_key, call.app.clock());
    return Json{{"ok", true}};
}

Json list_admins(Call &call)
{
    return answer_list(call, ListKind::Admins, {}, [&call](JsonWriter &out) {
        call.db.prepare("SELECT id, nombre, email, activo, created_at FROM admins ORDER BY id")
            .write_rows(out);
    });
}

void refuse_taken_email(db::Database &db, std::string_view email, std::int64_t except_id)
{
    auto stmt = db.prepare("SELECT 1 FROM admins WHERE email = ?1 AND id <> ?2");
    stmt.bind_all(email, except_id);
    if (stmt.step()) {
        throw ApiError(409, "Ya existe un administrador con el correo " + std::string(email) + ".");
    }
}

Json create_admin(Call &call)
{
    const Json body = parse_json_body(call.req);
    const std::string nombre = require_text(body, "nombre", 200);
    const std::string email = require_email(body, "email");
    const std::string password = password_member(body, "password");
    if (password.size() < kMinPasswordLength) {
        throw ApiError(400, "La contraseña debe tener al menos " + std::to_string(kMinPasswordLength) +
                                " caracteres.");
    }
    const std::string hash = hash_password(password, call.app.password_cost);
    db::Transaction tx(call.db);
    refuse_taken_email(call.db, email, 0);
    call.db.prepare("INSERT INTO admins(nombre, email, password_hash, activo) VALUES(?1, ?2, ?3, 1)")
        .bind_all(nombre, email, hash)
        .run();
    const std::int64_t id = call.db.last_insert_id();
    tx.commit();
    return Json{{"ok", true}, {"id", id}};
}

[[noreturn]] void admin_missing(std::int64_t id)
{
    throw ApiError(404, "No existe el administrador con id " + std::to_string(id) + ".");
}

Json update_admin(Call &call)
{
    const Json body = parse_json_body(call.req);
    const std::int64_t id = require_id(body, "id");
    const std::string nombre = require_text(body, "nombre", 200);
    const std::string email = require_email(body, "email");
    const bool activo = require_flag(body, "activo");
    if (id == call.admin_id && !activo)
        throw ApiError(409, "No puedes desactivar tu propia cuenta.");
    db::Transaction tx(call.db);
    refuse_taken_email(call.db, email, id);
    call.db.prepare("UPDATE admins SET nombre = ?2, email = ?3, activo = ?4 WHERE id = ?1")
        .bind_all(id, nombre, email, activo ? 1 : 0)
        .run();
    if (call.db.changes() == 0)
        admin_missing(id);
    if (!activo)
        close_sessions_of(call.db, id);
    tx.commit();
    return Json{{"ok", true}, {"id", id}};
}

Json delete_admin(Call &call)
{
    const std::int64_t id = require_id(parse_json_body(call.req), "id");
    if (id == call.admin_id)
        throw ApiError(409, "No puedes eliminar tu propia cuenta.");
    call.db.prepare("DELETE FROM admins WHERE id = ?1").bind_all(id).run();
    if (call.db.changes() == 0)
        admin_missing(id);
    return Json{{"ok", true}};
}

} // namespace

void add_admin_routes(Router &router)
{
    // Password hashing and checks run on their own few threads (Argon2id takes 64 MiB each).
    // Signing in and the master check change sessions only, no list.
    const RouteOptions hashing{.lane = Lane::Password, .changes = ListSet{}};
    const RouteOptions accounts{.changes = ListSet{ListKind::Admins}};
    router.post("admin_login.php", login, hashing);
    router.post("admin_logout.php", logout, {.changes = ListSet{}});
    router.admin_post("admin_master_check.php", master_check, hashing);
    // Clients confirm a stored session with this read, so it answers every administrator; the changes
    // to accounts need the master check.
    router.admin_get("admin_users_list.php", list_admins, {.kept = KeptList{ListKind::Admins, whole_list}});
    router.account_post("admin_users_create.php", create_admin,
                        {.lane = Lane::Password, .changes = accounts.changes});
    router.account_post("admin_users_update.php", update_admin, accounts);
    router.account_post("admin_users_delete.php", delete_admin, accounts);
}

} // namespace zefa
