#include "http/content_coding.h"

#include <zlib.h>

#include <limits>
#include <optional>
#include <stdexcept>

namespace zefa {

namespace {

/// Past this size a coded answer must stay well under the ratio a guarded client refuses.
constexpr std::size_t kGuardedPlainBytes = std::size_t{8} * 1024 * 1024;
constexpr std::size_t kMaxGuardedRatio = 32;
/// The usual zlib level: within a few per cent of the smallest output at a fraction of the time.
constexpr int kGzipLevel = 6;
/// zlib's window of 32 KB, plus 16 for a gzip header and trailer instead of a zlib one.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemoryLevel = 8;

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/// A weight in thousandths, from "0", "0.5", "1.000" ...; nullopt when it breaks the grammar.
std::optional<int> parse_weight(std::string_view text)
{
    if (text.empty() || (text[0] != '0' && text[0] != '1'))
        return std::nullopt;
    int thousandths = text[0] == '1' ? 1000 : 0;
    if (text.size() == 1)
        return thousandths;
    if (text[1] != '.' || text.size() > 5)
        return std::nullopt;
    int scale = 100;
    for (const char digit : text.substr(2)) {
        if (digit < '0' || digit > '9' || (thousandths == 1000 && digit != '0'))
            return std::nullopt;
        thousandths += (digit - '0') * scale;
        scale /= 10;
    }
    return thousandths;
}

/// One element "coding [; q=weight]": its coding and its weight, or nullopt when malformed.
struct Element
{
    std::string_view coding;
    int weight = 1000;
};

std::optional<Element> parse_element(std::string_view text)
{
    Element element;
    const auto semicolon = text.find(';');
    element.coding = trimmed(text.substr(0, semicolon));
    if (element.coding.empty() || element.coding.find_first_of(" \t") != std::string_view::npos)
        return std::nullopt;
    if (semicolon == std::string_view::npos)
        return element;
    const std::string_view parameter = trimmed(text.substr(semicolon + 1));
    const auto equals = parameter.find('=');
    if (equals == std::string_view::npos || !equals_ignoring_case(trimmed(parameter.substr(0, equals)), "q"))
        return std::nullopt;
    const auto weight = parse_weight(trimmed(parameter.substr(equals + 1)));
    if (!weight)
        return std::nullopt;
    element.weight = *weight;
    return element;
}

} // namespace

bool accepts_gzip(std::string_view accept_encoding)
{
    std::optional<int> gzip;
    std::optional<int> identity;
    std::optional<int> any;
    while (!accept_encoding.empty()) {
        const auto comma = accept_encoding.find(',');
        const std::string_view text = accept_encoding.substr(0, comma);
        accept_encoding = comma == std::string_view::npos ? std::string_view() : accept_encoding.substr(comma + 1);
        if (trimmed(text).empty())
            continue; // empty list elements are allowed
        const auto element = parse_element(text);
        if (!element)
            continue;
        std::optional<int> *slot = nullptr;
        if (equals_ignoring_case(element->coding, "gzip") || equals_ignoring_case(element->coding, "x-gzip"))
            slot = &gzip;
        else if (equals_ignoring_case(element->coding, "identity"))
            slot = &identity;
        else if (element->coding == "*")
            slot = &any;
        if (slot && !*slot)
            *slot = element->weight;
    }
    const int gzip_weight = gzip.value_or(any.value_or(0));
    if (gzip_weight == 0)
        return false;
    const std::optional<int> identity_weight = identity ? identity : any;
    return !identity_weight || gzip_weight >= *identity_weight;
}

bool accepts_gzip(const HeaderFields &request_headers)
{
    // Nearly every request has one field or none: it is read in place, without a copy.
    const std::string *first = nullptr;
    std::string joined;
    for (const auto &[name, value] : request_headers.fields()) {
        if (!equals_ignoring_case(name, "Accept-Encoding"))
            continue;
        if (!first) {
            first = &value;
            continue;
        }
        if (joined.empty())
            joined = *first;
        joined += ',';
        joined += value;
    }
    if (!first)
        return false;
    return accepts_gzip(joined.empty() ? std::string_view(*first) : std::string_view(joined));
}

std::shared_ptr<const std::string> gzip_copy(std::string_view text)
{
    if (text.size() < kMinGzipBytes || text.size() > std::numeric_limits<uInt>::max() / 2)
        return nullptr;
    z_stream stream{};
    if (deflateInit2(&stream, kGzipLevel, Z_DEFLATED, kGzipWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start a gzip stream");
    std::string coded(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    // zlib takes its input through a non-const pointer but never writes to it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef *>(coded.data());
    stream.avail_out = static_cast<uInt>(coded.size());
    const int result = deflate(&stream, Z_FINISH);
    const std::size_t written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("zlib could not gzip an answer");
    if (written >= text.size())
        return nullptr;
    if (text.size() > kGuardedPlainBytes && text.size() > written * kMaxGuardedRatio)
        return nullptr;
    coded.resize(written);
    return std::make_shared<const std::string>(std::move(coded));
}

} // namespace zefa
