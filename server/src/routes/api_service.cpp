#include "routes/api_service.h"

#include <algorithm>
#include <iostream>

#include "http/content_coding.h"
#include "auth/passwords.h"
#include "auth/sessions.h"
#include "store/list_versions.h"

namespace zefa {

namespace {

constexpr std::size_t kMaxIdempotencyKeyLength = 255;

Response json_refusal(int status, std::string_view message)
{
    Response res;
    add_common_headers(res);
    reply_error(res, status, message);
    return res;
}

bool is_write(const std::string &method)
{
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

bool is_valid_key(std::string_view key)
{
    if (key.empty() || key.size() > kMaxIdempotencyKeyLength)
        return false;
    return std::all_of(key.begin(), key.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

/// Who is asking, for the key's scope: the session's token digest, or the address of a caller
/// without one (the login).
std::string caller_identity(const Request &req)
{
    if (const auto token = request_token(req))
        return "token:" + token_digest(*token);
    return "address:" + req.remote_addr;
}

/// The target a kept list's answer is asked for by, to build it again; empty when the path
/// would not read back the same through the target's decoding.
std::string list_source(const Request &request)
{
    const bool plain = std::all_of(request.path.begin(), request.path.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
               c == '.' || c == '_' || c == '-';
    });
    if (!plain)
        return {};
    return request.query.empty() ? request.path : request.path + '?' + request.query;
}

} // namespace

Admission ApiService::admit(const Request &head, bool has_body)
{
    Admission admission;
    const Router::Match match = m_router.find(head.method, head.path);
    if (!match.route) {
        admission.refusal = refusal(match.path_known ? 405 : 404, head);
        return admission;
    }
    admission.body_limit = match.route->options.body_limit;
    admission.lane = match.route->options.lane;
    if (!has_body || match.route->access == Access::Public)
        return admission;
    // Only a signed-in administrator may make the server read a body for these routes.
    try {
        auto lease = m_app.pool.acquire();
        Store store(*lease);
        Response scratch;
        Call call{head, scratch, m_app, store, 0, {}};
        authorize(call, match.route->access);
    } catch (const ApiError &error) {
        admission.refusal = json_refusal(error.status(), error.what());
    } catch (const std::exception &) {
        admission.refusal = refusal(503, head);
    }
    return admission;
}

Response ApiService::handle(Request &request)
{
    const Router::Match match = m_router.find(request.method, request.path);
    if (!match.route)
        return refusal(match.path_known ? 405 : 404, request);
    request.matches = match.groups;
    const std::string *key = request.headers.find("Idempotency-Key");
    if (!key || !is_write(request.method)) {
        Response res = run_route(request, *match.route);
        // A list that was not built still ends the fill others wait for: with the same refusal,
        // or, for any other answer, by letting each of them read for itself.
        if (request.list_fill && res.status != 200)
            request.list_fill->finish(res);
        request.list_fill.reset();
        return res;
    }
    if (!is_valid_key(*key)) {
        return json_refusal(400, "La cabecera Idempotency-Key debe tener entre 1 y 255 caracteres visibles.");
    }
    return run_once(request, *match.route, *key);
}

Response ApiService::run_once(Request &request, const Route &route, const std::string &key)
{
    const std::string material = request.method + '\n' + request.path + '?' + request.query + '\n' +
                                 caller_identity(request) + '\n' + key;
    const ScopedKey scoped{token_digest(material), token_digest("answer seal\n" + material)};
    const std::string fingerprint =
        token_digest(request.get_header_value("Content-Type") + '\n' + request.body);
    const auto claim = m_app.shared->claim(scoped, fingerprint, m_app.clock());
    switch (claim.outcome) {
    case IdempotencyStore::Outcome::Replay: {
        Response res;
        add_common_headers(res);
        res.status = claim.answer->status;
        res.set_content(claim.answer->body, claim.answer->content_type);
        res.set_header("Idempotent-Replayed", "true");
        return res;
    }
    case IdempotencyStore::Outcome::Mismatch:
        return json_refusal(422, "La clave Idempotency-Key ya se usó para otra solicitud distinta.");
    case IdempotencyStore::Outcome::StillRunning:
        return json_refusal(409, "La misma operación todavía se está procesando. Intenta nuevamente en unos "
                                 "segundos.");
    case IdempotencyStore::Outcome::Full:
        return refusal(503, request);
    case IdempotencyStore::Outcome::Fresh:
        break;
    }
    try {
        Response res = run_route(request, route);
        m_app.shared->complete(
            scoped, {res.status, res.headers.value("Content-Type"), std::string(res.text())}, m_app.clock());
        return res;
    } catch (...) {
        m_app.shared->abandon(scoped);
        throw;
    }
}

void ApiService::authorize(Call &call, Access access) const
{
    if (access == Access::Public)
        return;
    const auto token = request_token(call.req);
    if (!token)
        throw ApiError(401, "No autorizado: inicia sesión como administrador para continuar.");
    const auto now = m_app.clock();
    const auto admin = session_admin(call.store, *token, now);
    if (!admin)
        throw ApiError(401, "Sesión expirada o no autorizada. Inicia sesión de nuevo.");
    call.admin_id = *admin;
    call.session_key = token_digest(*token);
    if (access == Access::Account && !m_app.shared->use_unlock(call.session_key, now)) {
        throw ApiError(403, "Confirma la contraseña maestra para administrar las cuentas de administrador.");
    }
}

Response ApiService::run_route(Request &request, const Route &route)
{
    Response res;
    try {
        auto lease = m_app.pool.acquire();
        Store store(*lease);
        Call call{request, res, m_app, store, 0, {}};
        authorize(call, route.access);
        // Kept lists this write can change are dropped now and not kept again until it is over.
        std::optional<ListCache::Writing> writing;
        if (is_write(route.method))
            writing.emplace(m_app.lists, route.options.changes.value_or(ListSet::all()));
        const Json body = route.action(call);
        if (!body.is_discarded()) {
            add_common_headers(res);
            reply_json(res, body);
        }
        if (writing) {
            // Committed: the lists it dropped that were being read are built again now, before
            // its answer leaves, so that the reads it prompts join that build.
            const std::vector<ListCache::Dropped> dropped = writing->dropped();
            writing.reset();
            refill(dropped);
        }
        return res;
    } catch (const ApiError &error) {
        return json_refusal(error.status(), error.what());
    } catch (const db::Error &error) {
        if (error.busy())
            return refusal(503, request);
        if (error.no_space())
            return refusal(507, request);
        std::cerr << "zefa-server: database error on " << request.method << ' ' << request.path << ": "
                  << error.what() << '\n';
    } catch (const std::exception &error) {
        std::cerr << "zefa-server: error on " << request.method << ' ' << request.path << ": " << error.what()
                  << '\n';
    }
    return refusal(500, request);
}

std::optional<std::pair<ListKind, std::string>> ApiService::kept_list(const Request &request) const
{
    const Router::Match match = m_router.find(request.method, request.path);
    if (!match.route || match.route->access != Access::Public || !match.route->options.kept)
        return std::nullopt;
    const KeptList &kept = *match.route->options.kept;
    try {
        return std::pair(kept.kind, kept.key(request));
    } catch (const std::exception &) {
        return std::nullopt; // the handler refuses it
    }
}

std::optional<Response> ApiService::answer_at_once(const Request &request)
{
    // Another process may have written since: that takes a look at the database first.
    if (m_app.versions)
        return std::nullopt;
    const auto list = kept_list(request);
    if (!list)
        return std::nullopt;
    const ListCache::Lookup lookup = m_app.lists.find(list->first, list->second);
    if (!lookup.body)
        return std::nullopt;
    Response res;
    set_list_answer(res, request, lookup.body, lookup.gzip);
    return res;
}

bool ApiService::answer_later(Request &request, const Delivery &deliver)
{
    auto list = kept_list(request);
    if (!list)
        return false;
    if (!m_app.versions)
        return join_list(request, *list, deliver);
    // The request waits (without a thread) until the database's list counters, read after it
    // came, have dropped whatever another process's writes made stale; it is not touched after
    // `deliver` is called. Unchecked, it reads the database itself and keeps nothing.
    m_app.versions->check([this, &request, list = std::move(*list), deliver](bool fresh) {
        request.list_checked = fresh;
        if (!fresh || !join_list(request, list, deliver))
            deliver(std::nullopt);
    });
    return true;
}

void ApiService::refill(const std::vector<ListCache::Dropped> &dropped)
{
    // Another process may have written too: its reads look at the database first (see
    // answer_later), and nothing is built ahead of them.
    if (m_app.versions || !m_refill_lists)
        return;
    for (const ListCache::Dropped &list : dropped) {
        std::shared_ptr<ListFill> fill = m_app.lists.refill(list);
        if (!fill)
            continue;
        auto request = std::make_shared<Request>();
        request->method = "GET";
        if (!request->set_target(list.source))
            continue; // the fill ends unmade: whoever joins it reads for themselves
        request->list_fill = std::move(fill);
        m_background.add([this, request] { static_cast<void>(handle(*request)); });
    }
}

bool ApiService::join_list(Request &request, const std::pair<ListKind, std::string> &list, const Delivery &deliver)
{
    const bool gzip_accepted = accepts_gzip(request.headers);
    auto waiter = [deliver, gzip_accepted](const ListFill::Outcome &outcome) {
        if (outcome.body) {
            Response res;
            set_list_answer(res, gzip_accepted, outcome.body, outcome.gzip);
            deliver(std::move(res));
        } else {
            deliver(outcome.answer); // none: the request reads the list itself
        }
    };
    ListCache::Joined joined = m_app.lists.join(list.first, list.second, std::move(waiter), list_source(request));
    if (joined.waiting)
        return true;
    if (joined.body) {
        // Kept just now, by the fill that was under way.
        Response res;
        set_list_answer(res, gzip_accepted, std::move(joined.body), std::move(joined.gzip));
        deliver(std::move(res));
        return true;
    }
    request.list_fill = std::move(joined.fill);
    return false;
}

Response ApiService::refusal(int status, const Request &head)
{
    if (status == 413) {
        const Router::Match match = m_router.find(head.method, head.path);
        const bool photo = match.route && match.route->options.body_limit > kMaxJsonBodyBytes;
        return json_refusal(413, photo ? "La foto supera el máximo de 10 MB."
                                       : "El cuerpo de la solicitud supera el máximo de 1 MB.");
    }
    return json_refusal(status, message_for_status(status));
}

} // namespace zefa
