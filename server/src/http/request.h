#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "http/header_fields.h"

namespace zefa {

class ListFill;

/// One HTTP request as the handlers see it: decoded path, query parameters, header fields and
/// the whole body (already held to the route's size limit by the reader).
struct Request
{
    std::string method;
    std::string path;  ///< percent-decoded, without the query
    std::string query; ///< the raw text after '?', empty when none
    std::map<std::string, std::string> params;
    HeaderFields headers;
    std::string body;
    std::string remote_addr;
    std::vector<std::string> matches; ///< groups captured by the route's pattern, [0] the whole path
    /// Set when this request builds a kept list that other requests wait for: its handler ends it.
    std::shared_ptr<ListFill> list_fill;
    /// On a server that shares its database with other processes: set once the kept list answers
    /// were found true to the database after this request came; until then none is sent to it.
    bool list_checked = false;

    /// Splits "path?query" into the decoded path and parameters; false when the target is not
    /// an origin-form path or does not decode.
    bool set_target(std::string_view target);

    [[nodiscard]] std::string get_header_value(std::string_view name) const { return headers.value(name); }
    [[nodiscard]] bool has_param(const std::string &name) const { return params.contains(name); }
    [[nodiscard]] std::string get_param_value(const std::string &name) const;
    /// The path with each query value left out ("/a?id=&q="), for logs.
    [[nodiscard]] std::string loggable_target() const;
};

/// %XX decoding; with plus_is_space, "+" reads as a space (query strings). False on a bad escape.
bool percent_decode(std::string_view text, bool plus_is_space, std::string &out);

} // namespace zefa
