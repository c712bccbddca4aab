/*
 * Splits a multipart/form-data body into named parts without copying their contents. parse checks
 * the content type and takes the boundary from it; read_parts then walks from delimiter to
 * delimiter and reads each field name and filename from the part's Content-Disposition header.
 * Names and filenames are copied, contents stay views into the body. A break in the structure
 * discards the whole form, so callers get nullopt and not a partial set of parts.
 */
#include "http/multipart_form.h"

#include "http/header_fields.h"

namespace zefa {

namespace {

// With this many names stored, one more part makes the whole parse fail.
constexpr std::size_t kMaxParts = 16;

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/// The value of `key=value` or `key="value"` among the ';'-separated parameters of a header.
std::optional<std::string> header_parameter(std::string_view header, std::string_view key)
{
    // Text before the first ';' is the header's main value and is skipped: in `form-data;
    // name="photo"` the search starts at ` name="photo"` and yields photo.
    std::size_t pos = header.find(';');
    while (pos != std::string_view::npos) {
        const std::size_t next = header.find(';', pos + 1);
        const std::string_view item = trimmed(
            header.substr(pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1));
        const auto eq = item.find('=');
        if (eq != std::string_view::npos && equals_ignoring_case(trimmed(item.substr(0, eq)), key)) {
            std::string_view value = trimmed(item.substr(eq + 1));
            // The size test keeps a single quote character from counting as both the opening and
            // the closing one.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
        pos = next;
    }
    return std::nullopt;
}

std::optional<std::string> disposition_of(std::string_view headers)
{
    while (!headers.empty()) {
        const auto end = headers.find("\r\n");
        const std::string_view line = headers.substr(0, end);
        // The last line comes without a CRLF because the caller cuts the block before the blank
        // line; emptying the view then ends the loop.
        headers = end == std::string_view::npos ? std::string_view() : headers.substr(end + 2);
        const auto colon = line.find(':');
        if (colon != std::string_view::npos &&
            equals_ignoring_case(trimmed(line.substr(0, colon)), "Content-Disposition")) {
            return std::string(line.substr(colon + 1));
        }
    }
    return std::nullopt;
}

} // namespace

bool is_multipart_form(std::string_view content_type)
{
    const std::string_view type = trimmed(content_type.substr(0, content_type.find(';')));
    return equals_ignoring_case(type, "multipart/form-data");
}

std::optional<MultipartForm> MultipartForm::parse(std::string_view content_type, std::string_view body)
{
    if (!is_multipart_form(content_type))
        return std::nullopt;
    const auto boundary = header_parameter(content_type, "boundary");
    // A boundary of 200 characters is still accepted, 201 is not. An empty one would make every
    // "--" in the body look like a delimiter.
    if (!boundary || boundary->empty() || boundary->size() > 200)
        return std::nullopt;
    MultipartForm form;
    if (!form.read_parts(body, *boundary))
        return std::nullopt;
    return form;
}

bool MultipartForm::read_parts(std::string_view body, std::string_view boundary)
{
    const std::string delimiter = "--" + std::string(boundary);
    std::size_t pos = body.find(delimiter);
    // When the body does not open with the delimiter, only one at the start of a line counts;
    // adding 2 steps over the CRLF.
    if (pos != 0 && pos != std::string_view::npos) {
        pos = body.find("\r\n" + delimiter);
        pos = pos == std::string_view::npos ? pos : pos + 2;
    }
    // On each pass pos stands on the first dash of a delimiter.
    while (pos != std::string_view::npos) {
        pos += delimiter.size();
        // The closing delimiter is the only way to succeed, so a truncated body fails. "--X--"
        // alone gives a valid form with no parts.
        if (body.substr(pos, 2) == "--")
            return true;
        if (body.substr(pos, 2) != "\r\n" || m_parts.size() >= kMaxParts)
            return false;
        const auto headers_end = body.find("\r\n\r\n", pos + 2);
        if (headers_end == std::string_view::npos)
            return false;
        const auto disposition = disposition_of(body.substr(pos + 2, headers_end - pos - 2));
        const auto content_start = headers_end + 4;
        // The CRLF before a delimiter belongs to the delimiter, not to the content, so a file
        // keeps its exact bytes and an empty field gives a view of length 0.
        const auto next = body.find("\r\n" + delimiter, content_start);
        if (!disposition || next == std::string_view::npos)
            return false;
        const auto name = header_parameter(*disposition, "name");
        if (!name)
            return false;
        Part part{header_parameter(*disposition, "filename").value_or(""),
                  body.substr(content_start, next - content_start)};
        // emplace leaves an existing entry alone: when a name repeats, the first part is kept.
        m_parts.emplace(*name, part);
        pos = next + 2;
    }
    return false;
}

const MultipartForm::Part &MultipartForm::get(const std::string &name) const
{
    // Static, so the returned reference stays valid after the call. An absent part and an empty
    // one look alike here; has() tells them apart.
    static const Part kNone{};
    const auto it = m_parts.find(name);
    return it == m_parts.end() ? kNone : it->second;
}

} // namespace zefa
