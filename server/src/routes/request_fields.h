#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "routes/entry_fields.h"
#include "http/http_support.h"
#include "store/store.h"

namespace zefa {

/// Checks on the members of a JSON request body. Each refuses with status 400 and a Spanish
/// sentence naming the member, so the user can tell which field to correct.

[[nodiscard]] std::string trim(std::string_view text);

/// A positive whole number (an integral JSON number).
[[nodiscard]] std::int64_t require_id(const Json &body, std::string_view key);
/// Whether a text member may hold line breaks (and tabs). No text may hold other control
/// characters, NUL included.
enum class Lines { Single, Multiple };

/// A text that is not empty after trimming; returned trimmed.
[[nodiscard]] std::string require_text(const Json &body, std::string_view key, std::size_t max_length,
                                       Lines lines = Lines::Single);
/// A text, null or absent; returned trimmed, with an empty text read as none.
[[nodiscard]] std::optional<std::string> optional_text(const Json &body, std::string_view key,
                                                       std::size_t max_length, Lines lines = Lines::Single);
/// A text taken as it is (may be empty), such as a password: only its type and size are checked.
[[nodiscard]] std::string require_raw_text(const Json &body, std::string_view key, std::size_t max_length);
/// A text taken as it is (may be empty), refused when it holds control characters.
[[nodiscard]] std::string require_line(const Json &body, std::string_view key, std::size_t max_length,
                                       Lines lines = Lines::Single);
/// A date "yyyy-MM-dd", optionally followed by " HH:mm" or " HH:mm:ss" (or with "T").
[[nodiscard]] std::string require_date(const Json &body, std::string_view key);
/// true/false (1 and 0 are accepted too).
[[nodiscard]] bool require_flag(const Json &body, std::string_view key);
/// A JSON array member.
[[nodiscard]] const Json &require_array(const Json &body, std::string_view key, std::size_t max_items);
/// A JSON object member.
[[nodiscard]] const Json &require_object(const Json &body, std::string_view key);
/// A plausible e-mail address, trimmed.
[[nodiscard]] std::string require_email(const Json &body, std::string_view key);

/// The value of one entry key checked against its kind, ready to bind: null, a trimmed text,
/// a whole number or a decimal number.
[[nodiscard]] Json entry_value(const Json &entry, const EntryField &field);

/// One award of an entry, checked.
[[nodiscard]] Premio require_premio(const Json &item, std::size_t position);

/// True when the text is a real calendar date in the accepted layout.
[[nodiscard]] bool is_valid_date_text(std::string_view text);

} // namespace zefa
