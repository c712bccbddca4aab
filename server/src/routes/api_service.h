#pragma once

#include <optional>

#include "routes/app_context.h"
#include "http/http_server.h"
#include "routes/router.h"

namespace zefa {

/// The application behind the HTTP core: routes a request, checks who may call it, runs its
/// handler once per Idempotency-Key, and turns every failure into a Spanish JSON refusal.
class ApiService : public RequestHandler
{
public:
    ApiService(AppContext &app, const Router &router) : m_app(app), m_router(router) {}

    Admission admit(const Request &head, bool has_body) override;
    Response handle(Request &request) override;
    Response refusal(int status, const Request &head) override;
    std::optional<Response> answer_at_once(const Request &request) override;
    bool answer_later(Request &request, const Delivery &deliver) override;

private:
    /// The kept list a public read asks for, if it is one: its kind and key.
    [[nodiscard]] std::optional<std::pair<ListKind, std::string>> kept_list(const Request &request) const;
    /// answer_later() for a kept list that may be sent as it is kept.
    bool join_list(Request &request, const std::pair<ListKind, std::string> &list, const Delivery &deliver);
    [[nodiscard]] Response run_route(Request &request, const Route &route);
    [[nodiscard]] Response run_once(Request &request, const Route &route, const std::string &key);
    /// Signs the caller in for administrator routes; throws ApiError 401/403.
    void authorize(Call &call, Access access) const;

    AppContext &m_app;
    const Router &m_router;
};

} // namespace zefa
