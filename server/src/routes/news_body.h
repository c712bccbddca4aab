#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zefa {

/// Escapes &, <, >, " and ' (in that order, so no reference is escaped twice).
[[nodiscard]] std::string escape_html(std::string_view text);

/// A news body in the blocks the client's editor writes and reads back: an optional author
/// paragraph "<p><em>Por …</em></p>", an optional image paragraph, then one paragraph per text
/// (line feeds inside a text become <br>), joined by single line feeds.
[[nodiscard]] std::string build_news_body(std::string_view author, std::string_view image_url,
                                          const std::vector<std::string> &paragraphs);

} // namespace zefa
