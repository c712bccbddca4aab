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
        SharedState &shared = *m_app.shared;
        refuse_while_blocked(shared.blocked_for(Throttle::Address, m_address_key, now));
        refuse_while_blocked(shared.blocked_for(Throttle::Account, m_account_key, now));
        refuse_while_blocked(shared.count_attempt(Throttle::Address, m_address_key, now));
        refuse_while_blocked(shared.count_attempt(Throttle::Account, m_account_key, now));
    }

    /// The password was right: this attempt is no failure of the address, and the account's
    /// failures are forgotten (no other account's).
    void succeeded()
    {
        m_app.shared->forgive(Throttle::Address, m_address_key);
        m_app.shared->record_success(Throttle::Account, m_account_key);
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
    const auto admin = call.store.active_admin_by_email(email);
    if (!credentials_match(admin, password))
        throw ApiError(403, "Correo o contraseña incorrectos.");
    attempt.succeeded();
    const auto now = call.app.clock();
    call.store.purge_sessions(unix_seconds(now));
    const IssuedToken issued = open_session(call.store, admin->id, now);
    return Json{{"token", issued.token},
                {"expires_at", iso_utc(issued.expires_at)},
                {"admin", {{"id", admin->id}, {"nombre", admin->nombre}, {"email", admin->email}}}};
}

/// Ends the caller's own session. Public, so that it can be repeated: a token that is unknown,
/// expired or already ended (or none at all) gets the same answer, and nothing changes.
Json logout(Call &call)
{
    if (const auto token = request_token(call.req)) {
        const std::string digest = token_digest(*token);
        call.store.close_session(digest);
        call.app.shared->forget_unlock(digest);
    }
    return Json{{"ok", true}};
}

Json master_check(Call &call)
{
    const std::string password = password_member(parse_json_body(call.req), "password");
    CountedAttempt attempt(call, "master", std::to_string(call.admin_id));
    const auto stored = call.store.setting(kMasterPasswordSetting);
    if (!stored || !verify_password(*stored, password))
        throw ApiError(403, "La contraseña maestra es incorrecta.");
    attempt.succeeded();
    // The account routes answer this session from now on (for a while after each use).
    call.app.shared->unlock(call.session_key, call.app.clock());
    return Json{{"ok", true}};
}

Json list_admins(Call &call)
{
    return answer_list(call, ListKind::Admins, {}, [&call](JsonWriter &out) {
        call.store.write_admins(out);
    });
}

[[noreturn]] void refuse_taken_email(std::string_view email)
{
    throw ApiError(409, "Ya existe un administrador con el correo " + std::string(email) + ".");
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
    const auto id = call.store.create_admin({nombre, email, true}, hash);
    if (!id)
        refuse_taken_email(email);
    return Json{{"ok", true}, {"id", *id}};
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
    switch (call.store.update_admin(id, {nombre, email, activo})) {
    case Store::AdminChange::EmailTaken:
        refuse_taken_email(email);
    case Store::AdminChange::Missing:
        admin_missing(id);
    case Store::AdminChange::Done:
        break;
    }
    return Json{{"ok", true}, {"id", id}};
}

Json delete_admin(Call &call)
{
    const std::int64_t id = require_id(parse_json_body(call.req), "id");
    if (id == call.admin_id)
        throw ApiError(409, "No puedes eliminar tu propia cuenta.");
    if (!call.store.delete_admin(id))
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
