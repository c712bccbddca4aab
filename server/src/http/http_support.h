#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "http/request.h"
#include "http/response.h"

namespace zefa {

using Json = nlohmann::json;

/// A refusal with its HTTP status and the Spanish sentence the client shows to the user.
/// Handlers throw it; the router turns it into {"error": message}.
class ApiError : public std::runtime_error
{
public:
    ApiError(int status, const std::string &message) : std::runtime_error(message), m_status(status) {}
    [[nodiscard]] int status() const { return m_status; }

private:
    int m_status;
};

inline constexpr std::size_t kMaxJsonBodyBytes = std::size_t{1024} * 1024;
inline constexpr std::string_view kJsonContentType = "application/json; charset=utf-8";

void reply_json(Response &res, const Json &body, int status = 200);
void reply_error(Response &res, int status, std::string_view message);

/// The default Spanish message for a status that no handler explained (unknown path, body too
/// large before any handler ran, headers too large, ...).
[[nodiscard]] std::string message_for_status(int status);

/// The request body as a JSON object; refuses a wrong content type, an oversized body, text that
/// is not JSON and JSON that is not an object.
[[nodiscard]] Json parse_json_body(const Request &req);

/// The session token of "Authorization: Bearer …" or, failing that, of "X-Auth-Token".
[[nodiscard]] std::optional<std::string> request_token(const Request &req);

/// A positive identifier from the query string; absent gives nullopt, malformed is refused.
[[nodiscard]] std::optional<std::int64_t> query_id(const Request &req, std::string_view name);
[[nodiscard]] std::int64_t required_query_id(const Request &req, std::string_view name);
/// The identifier captured by the route's pattern, as in "posts/(\d+)".
[[nodiscard]] std::int64_t path_id(const Request &req);

/// Parses a positive decimal identifier; nullopt for anything else (signs, blanks, overflow).
[[nodiscard]] std::optional<std::int64_t> parse_positive_id(std::string_view text);

} // namespace zefa
