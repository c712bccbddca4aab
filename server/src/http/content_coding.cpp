#include "http/content_coding.h"

#include <zlib.h>

#include <algorithm>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zefa {

namespace {

/// Past this size a coded answer must stay well under the ratio a guarded client refuses.
constexpr std::size_t kGuardedPlainBytes = std::size_t{8} * 1024 * 1024;
constexpr std::size_t kMaxGuardedRatio = 32;
/// The usual zlib level: within a few per cent of the smallest output at a fraction of the time.
constexpr int kGzipLevel = 6;
/// For texts long enough to be coded in pieces (built again after a write while readers wait):
/// on JSON lists a quarter less time than level 6 for about 1 % more bytes.
constexpr int kLargeGzipLevel = 4;
/// zlib's window of 32 KB, as a raw deflate stream: the gzip header and trailer are written here.
constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;
/// Texts at least twice this long are coded in pieces of at least this size, each on a thread.
constexpr std::size_t kMinPieceBytes = std::size_t{256} * 1024;
constexpr std::size_t kMaxPieces = 4;
/// A gzip member's header: deflate, no name or time, from a Unix system.
constexpr unsigned char kGzipHeader[] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};

/// One piece of a text, deflated on its own (no reference to the bytes before it), with its CRC.
struct CodedPiece
{
    /// Room for the worst case, filled only as far as `coded`: never zeroed first.
    std::unique_ptr<Bytef[]> data;
    std::size_t coded = 0;
    uLong crc = 0;
    uLong size = 0;
};

/// Deflates `piece`; a piece that is not the last ends with a flush to a byte boundary (an empty
/// stored block) instead of a final block, so that the next piece's deflate data may follow it.
CodedPiece deflate_piece(std::string_view piece, bool last, int level)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start a deflate stream");
    CodedPiece coded;
    // deflateBound covers a final block; a flush adds at most a few bytes more.
    const std::size_t room = deflateBound(&stream, static_cast<uLong>(piece.size())) + 16;
    coded.data = std::make_unique_for_overwrite<Bytef[]>(room);
    // zlib takes its input through a non-const pointer but never writes to it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.data()));
    stream.avail_in = static_cast<uInt>(piece.size());
    stream.next_out = coded.data.get();
    stream.avail_out = static_cast<uInt>(room);
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    // A flush is whole only when zlib had room left after it.
    const bool done =
        last ? result == Z_STREAM_END : result == Z_OK && stream.avail_in == 0 && stream.avail_out > 0;
    coded.coded = stream.total_out;
    deflateEnd(&stream);
    if (!done)
        throw std::runtime_error("zlib could not deflate an answer");
    coded.crc = crc32(0, reinterpret_cast<const Bytef *>(piece.data()), static_cast<uInt>(piece.size()));
    coded.size = static_cast<uLong>(piece.size());
    return coded;
}

void append_le32(std::string &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

/// The gzip member of `text`. A long text is cut in pieces deflated at the same time on several
/// threads and joined into one deflate stream (as pigz does): the first read after a write waits
/// for this, and each piece loses only the first 32 KB of history it could have referred to.
std::string gzip_member(std::string_view text)
{
    const std::size_t pieces = std::clamp<std::size_t>(text.size() / kMinPieceBytes, 1, kMaxPieces);
    const int level = pieces > 1 ? kLargeGzipLevel : kGzipLevel;
    const std::size_t piece_size = (text.size() + pieces - 1) / pieces;
    std::vector<std::future<CodedPiece>> others;
    for (std::size_t i = 1; i < pieces; ++i) {
        const std::string_view piece = text.substr(std::min(text.size(), i * piece_size), piece_size);
        others.push_back(std::async(std::launch::async, deflate_piece, piece, i + 1 == pieces, level));
    }
    std::vector<CodedPiece> coded;
    coded.push_back(deflate_piece(text.substr(0, piece_size), pieces == 1, level));
    for (auto &other : others)
        coded.push_back(other.get());
    std::size_t total = sizeof kGzipHeader + 8;
    for (const CodedPiece &piece : coded)
        total += piece.coded;
    std::string member;
    member.reserve(total);
    member.append(reinterpret_cast<const char *>(kGzipHeader), sizeof kGzipHeader);
    uLong crc = 0;
    for (const CodedPiece &piece : coded) {
        member.append(reinterpret_cast<const char *>(piece.data.get()), piece.coded);
        crc = crc32_combine(crc, piece.crc, static_cast<z_off_t>(piece.size));
    }
    append_le32(member, static_cast<std::uint32_t>(crc));
    append_le32(member, static_cast<std::uint32_t>(text.size() & 0xffffffffU));
    return member;
}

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
    std::string coded = gzip_member(text);
    const std::size_t written = coded.size();
    if (written >= text.size())
        return nullptr;
    if (text.size() > kGuardedPlainBytes && text.size() > written * kMaxGuardedRatio)
        return nullptr;
    return std::make_shared<const std::string>(std::move(coded));
}

} // namespace zefa
