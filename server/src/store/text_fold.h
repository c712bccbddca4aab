#pragma once

#include <string>
#include <string_view>

namespace zefa {

/// Lower-cases text and strips accents from Latin letters ("Orquídea" → "orquidea"), so that
/// searches match whatever way the user typed a name. Bytes that are not valid UTF-8 are kept.
[[nodiscard]] std::string fold_for_search(std::string_view text);

} // namespace zefa
