/*
 * Maps a Range header and a file size to the bytes to send. A header that is malformed or asks for
 * several ranges falls back to the whole file, while a well-formed range that selects no byte is
 * unsatisfiable.
 */
#include "http/byte_range.h"

#include <charconv>

#include "http/header_fields.h"

namespace zefa {

namespace {

std::optional<std::uint64_t> number(std::string_view text)
{
    // Nineteen digits always fit in 64 bits, so the conversion below cannot overflow.
    if (text.empty() || text.size() > 19)
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first non-digit, so "5-9", left over from "0-5-9", is rejected here.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

ByteRange whole(std::uint64_t size)
{
    return ByteRange{ByteRange::Kind::Whole, 0, size};
}

} // namespace

ByteRange ByteRange::from_header(std::string_view header, std::uint64_t size)
{
    constexpr std::string_view kUnit = "bytes=";
    if (header.size() <= kUnit.size() || !equals_ignoring_case(header.substr(0, kUnit.size()), kUnit))
        return whole(size);
    const std::string_view bounds = header.substr(kUnit.size());
    const auto dash = bounds.find('-');
    if (bounds.find(',') != std::string_view::npos || dash == std::string_view::npos)
        return whole(size);
    const auto first = bounds.substr(0, dash);
    const auto last = bounds.substr(dash + 1);
    const ByteRange unsatisfiable{Kind::Unsatisfiable, 0, 0};
    if (first.empty()) {
        // "-N": the last N bytes.
        const auto suffix = number(last);
        if (!suffix)
            return whole(size);
        if (*suffix == 0 || size == 0)
            return unsatisfiable;
        // For 1000 bytes, "-200" gives offset 800 and length 200; "-5000" is cut to the whole
        // 1000.
        const std::uint64_t length = *suffix < size ? *suffix : size;
        return {Kind::Slice, size - length, length};
    }
    const auto start = number(first);
    const auto end = last.empty() ? std::nullopt : number(last);
    if (!start || (!last.empty() && (!end || *end < *start)))
        return whole(size);
    if (*start >= size)
        return unsatisfiable;
    // The size is above zero here, since the start lies below it, so size - 1 cannot wrap.
    // "900-5000" of 1000 bytes stops at 999, giving length 100.
    const std::uint64_t stop = end && *end < size - 1 ? *end : size - 1;
    return {Kind::Slice, *start, stop - *start + 1};
}

} // namespace zefa
