#pragma once

#include <optional>

#include "routes/app_context.h"
#include "http/http_server.h"
#include "routes/background_jobs.h"
#include "routes/router.h"

namespace zefa {

/// The application behind the HTTP core: routes a request, checks who may call it, runs its
/// handler once per Idempotency-Key, and turns every failure into a Spanish JSON refusal.
class ApiService : public RequestHandler
{
public:
    ApiService(AppContext &app, const Router &router, bool refill_lists = true)
        : m_app(app), m_router(router), m_refill_lists(refill_lists)
    {}

    Admission admit(const Request &head, bool has_body) override;
    Response handle(Request &request) override;
    Response refusal(int status, const Request &head) override;
    std::optional<Response> answer_at_once(const Request &request) override;
    bool answer_later(Request &request, const Delivery &deliver) override;
    /// Ends the background work (lists being built again after writes): before the HTTP server
    /// their waiting reads resume on goes away.
    void stop_background() { m_background.stop(); }

private:
    /// The kept list a public read asks for, if it is one: its kind and key.
    [[nodiscard]] std::optional<std::pair<ListKind, std::string>> kept_list(const Request &request) const;
    /// answer_later() for a kept list that may be sent as it is kept.
    bool join_list(Request &request, const std::pair<ListKind, std::string> &list, const Delivery &deliver);
    [[nodiscard]] Response run_route(Request &request, const Route &route);
    /// Starts building again, in the background, the read lists a write dropped.
    void refill(const std::vector<ListCache::Dropped> &dropped);
    [[nodiscard]] Response run_once(Request &request, const Route &route, const std::string &key);
    /// Signs the caller in for administrator routes; throws ApiError 401/403.
    void authorize(Call &call, Access access) const;

    AppContext &m_app;
    const Router &m_router;
    const bool m_refill_lists;
    BackgroundJobs m_background;
};

} // namespace zefa
