#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zefa {

/// "HOST:PORT" split into its parts; nullopt when malformed. "[::1]:8443" is accepted too.
struct ListenAddress
{
    std::string host;
    int port = 0;
};
[[nodiscard]] std::optional<ListenAddress> parse_listen(const std::string &text);

/// Runs `zefa-server init ...` or `zefa-server serve ...`; returns the process exit code.
int run_cli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

} // namespace zefa
