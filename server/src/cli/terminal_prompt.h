#pragma once

#include <optional>
#include <string>

namespace zefa {

/// Asks for a secret on the controlling terminal with echo turned off. nullopt when there is no
/// terminal to ask on.
[[nodiscard]] std::optional<std::string> prompt_secret(const std::string &label);

} // namespace zefa
