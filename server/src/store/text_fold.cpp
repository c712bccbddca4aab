/*
 * Folds text for searching by lower-casing ASCII and replacing accented Latin letters with their
 * base letter. fold_for_search() does this directly on UTF-8 bytes, while fold_table() lists the
 * same replacements as character pairs. Both draw on base_letter() and the same range of combining
 * marks, so a change must keep them in agreement or the same search could match differently.
 */
#include "store/text_fold.h"

#include <array>
#include <cstdint>
#include <optional>

namespace zefa {

namespace {

// Base letter of each code point from U+00C0 to U+00FF; '-' keeps the character (× and ÷).
constexpr std::string_view kLatin1 = "aaaaaaaceeeeiiiidnooooo-ouuuuyts"
                                     "aaaaaaaceeeeiiiidnooooo-ouuuuyty";

// Base letter of each code point from U+0100 to U+017F (Latin Extended-A).
constexpr std::string_view kLatinExtendedA =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkklllllllll"
    "lnnnnnnnnnoooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";

struct Decoded
{
    char32_t code_point;
    std::size_t length;
};

// Handles only two-byte sequences; a truncated, longer or malformed one gives none. For "í", bytes
// C3 AD, it computes (3 << 6) | 0x2D = 0xED.
std::optional<Decoded> decode_two_byte(std::string_view text, std::size_t pos)
{
    if (pos + 1 >= text.size())
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[pos]);
    const auto next = static_cast<unsigned char>(text[pos + 1]);
    if ((lead & 0xE0) != 0xC0 || (next & 0xC0) != 0x80)
        return std::nullopt;
    return Decoded{static_cast<char32_t>(((lead & 0x1F) << 6) | (next & 0x3F)), 2};
}

// The index is the distance from the start of the range: U+00ED is place 45 in kLatin1, an 'i'. A
// '-' falls through to none.
std::optional<char> base_letter(char32_t code_point)
{
    if (code_point >= 0xC0 && code_point <= 0xFF) {
        const char base = kLatin1[code_point - 0xC0];
        if (base != '-')
            return base;
    }
    if (code_point >= 0x100 && code_point <= 0x17F)
        return kLatinExtendedA[code_point - 0x100];
    return std::nullopt;
}

bool is_combining_mark(char32_t code_point)
{
    return code_point >= 0x300 && code_point <= 0x36F;
}

// Writes at most two bytes, so code points must stay below 0x800; fold_table() stops at 0x36F.
void append_utf8(std::string &out, char32_t code_point)
{
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
        return;
    }
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
}

} // namespace

FoldTable fold_table()
{
    FoldTable table;
    for (char32_t c = 'A'; c <= 'Z'; ++c) {
        append_utf8(table.from, c);
        table.to.push_back(static_cast<char>(c - 'A' + 'a'));
    }
    // Both strings grow together, so places stay aligned; characters without a base letter are
    // left out of both.
    for (char32_t c = 0xC0; c <= 0x17F; ++c) {
        if (const auto base = base_letter(c)) {
            append_utf8(table.from, c);
            table.to.push_back(*base);
        }
    }
    // These must come last: having no partner in `to` is what marks them as dropped.
    for (char32_t c = 0x300; c <= 0x36F; ++c)
        append_utf8(table.from, c);
    return table;
}

std::string fold_for_search(std::string_view text)
{
    // The tables must cover their ranges exactly, or base_letter() would read past the end.
    static_assert(kLatin1.size() == 64);
    static_assert(kLatinExtendedA.size() == 128);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char byte = text[pos];
        if (static_cast<unsigned char>(byte) < 0x80) {
            out.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte);
            ++pos;
            continue;
        }
        const auto decoded = decode_two_byte(text, pos);
        if (decoded && is_combining_mark(decoded->code_point)) {
            pos += decoded->length;
            continue;
        }
        if (const auto base = decoded ? base_letter(decoded->code_point) : std::nullopt) {
            out.push_back(*base);
            pos += decoded->length;
            continue;
        }
        // Copies one byte only; the remaining bytes of a longer character reach this point in turn
        // and are kept too.
        out.push_back(byte);
        ++pos;
    }
    return out;
}

} // namespace zefa
