#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "http/header_fields.h"

namespace zefa {

/// Whether an answer may go out gzip-coded, from one Accept-Encoding field value (several
/// fields joined with commas). Codings compare without regard to case and carry an optional
/// weight ("q=0" to "q=1", three decimals at most); "q=0" refuses a coding, "*" stands for every
/// coding not named, "x-gzip" is gzip. gzip is chosen when its weight is above zero and not
/// below the weight the field gives identity (by name or through "*"); an element that breaks
/// the grammar is ignored. An empty field asks for identity only.
[[nodiscard]] bool accepts_gzip(std::string_view accept_encoding);

/// The same for a request: no Accept-Encoding field at all means identity.
[[nodiscard]] bool accepts_gzip(const HeaderFields &request_headers);

/// Answers shorter than this go out as they are: coding them saves less than it costs.
inline constexpr std::size_t kMinGzipBytes = 1024;

/// The gzip member (RFC 1952) holding `text`, or nullptr when it would not be sent: the text is
/// shorter than kMinGzipBytes, the coded form is not smaller, or the text is so large and so
/// repetitive that a client guarding against decompression bombs (Qt refuses more than 40 to 1
/// past 10 MB) could take it for one.
[[nodiscard]] std::shared_ptr<const std::string> gzip_copy(std::string_view text);

} // namespace zefa
