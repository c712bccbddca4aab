#pragma once

#include <string>
#include <string_view>

namespace zefa {

/// Lower-cases text and strips accents from Latin letters ("Orquídea" → "orquidea"), so that
/// searches match whatever way the user typed a name. Bytes that are not valid UTF-8 are kept.
[[nodiscard]] std::string fold_for_search(std::string_view text);

/// The same folding as a character table: each character of `from` becomes the character at its
/// place in `to`, and those past the end of `to` (combining accents) are dropped. Characters not
/// in `from` stay. This is what SQL's translate() takes, for engines that run no code of ours.
struct FoldTable
{
    std::string from;
    std::string to;
};
[[nodiscard]] FoldTable fold_table();

} // namespace zefa
