#include "store/json_writer.h"

#include <array>
#include <charconv>
#include <cmath>

// The digits of a double come from the same routine nlohmann::json's dump() uses (Grisu2, which
// is not always the shortest form std::to_chars would give), so the text stays byte-identical.
#include <nlohmann/json.hpp>

namespace zefa {

namespace {

/// Bytes copied as they are: printable ASCII other than the quote and the backslash (and DEL,
/// which JSON does not need escaped).
constexpr bool is_plain(unsigned char byte)
{
    return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

/// How a UTF-8 sequence starting at a byte reads: its length and the bytes its second byte may
/// take (overlong forms, surrogates and code points above U+10FFFF are refused there).
struct Lead
{
    std::size_t length = 0; ///< 0: no sequence starts with this byte
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

constexpr Lead lead_of(unsigned char byte)
{
    if (byte >= 0xC2 && byte <= 0xDF)
        return {2};
    if (byte == 0xE0)
        return {3, 0xA0, 0xBF};
    if (byte == 0xED)
        return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF)
        return {3};
    if (byte == 0xF0)
        return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3)
        return {4};
    if (byte == 0xF4)
        return {4, 0x80, 0x8F};
    return {};
}

/// The sequence at the start of `bytes` (first byte non-ASCII): its length when valid, else
/// 0 with `skip` set to the bytes that form no character. A byte that breaks a sequence is
/// not skipped: it is read again on its own, as a decoder that follows the Unicode advice does.
std::size_t valid_sequence(const unsigned char *bytes, std::size_t left, std::size_t &skip)
{
    const Lead lead = lead_of(bytes[0]);
    if (lead.length == 0) {
        skip = 1;
        return 0;
    }
    for (std::size_t k = 1; k < lead.length; ++k) {
        if (k >= left) {
            skip = left; // cut short by the end of the text
            return 0;
        }
        const unsigned char low = k == 1 ? lead.low : 0x80;
        const unsigned char high = k == 1 ? lead.high : 0xBF;
        if (bytes[k] < low || bytes[k] > high) {
            skip = k;
            return 0;
        }
    }
    return lead.length;
}

} // namespace

void JsonWriter::string(std::string_view text)
{
    m_text.push_back('"');
    escape_into(text);
    m_text.push_back('"');
}

std::string JsonWriter::quoted(std::string_view text)
{
    JsonWriter writer(text.size() + 2);
    writer.string(text);
    return writer.take();
}

void JsonWriter::escape_into(std::string_view text)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        std::size_t end = i;
        while (end < size && is_plain(bytes[end]))
            ++end;
        m_text.append(text.data() + i, end - i);
        i = end;
        if (i == size)
            break;
        const unsigned char byte = bytes[i];
        if (byte >= 0x80) {
            std::size_t skip = 0;
            const std::size_t length = valid_sequence(bytes + i, size - i, skip);
            if (length > 0) {
                m_text.append(text.data() + i, length);
                i += length;
            } else {
                m_text.append(kReplacement);
                i += skip;
            }
            continue;
        }
        ++i;
        switch (byte) {
        case '\b':
            m_text.append("\\b");
            break;
        case '\t':
            m_text.append("\\t");
            break;
        case '\n':
            m_text.append("\\n");
            break;
        case '\f':
            m_text.append("\\f");
            break;
        case '\r':
            m_text.append("\\r");
            break;
        case '"':
            m_text.append("\\\"");
            break;
        case '\\':
            m_text.append("\\\\");
            break;
        default: {
            static constexpr std::string_view kHex = "0123456789abcdef";
            const char escaped[6] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0x0F]};
            m_text.append(escaped, sizeof escaped);
            break;
        }
        }
    }
}

void JsonWriter::integer(std::int64_t value)
{
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    m_text.append(digits.data(), static_cast<std::size_t>(result.ptr - digits.data()));
}

void JsonWriter::number(double value)
{
    if (!std::isfinite(value)) {
        null();
        return;
    }
    std::array<char, 64> digits{};
    const char *end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
    m_text.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

} // namespace zefa
