/*
 * Decodes a request target into the path and parameters that handlers read, and gives back a form
 * of it fit for logs. set_target splits the raw text first and decodes the pieces afterwards,
 * through percent_decode, so an escaped separator stays data: "%26" inside a value does not start
 * a new parameter. When it returns false the fields may be partly filled and should not be used.
 */
#include "http/request.h"

namespace zefa {

namespace {

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool parse_query(std::string_view query, std::map<std::string, std::string> &params)
{
    while (!query.empty()) {
        const auto amp = query.find('&');
        // Without another '&' amp is npos, and substr then takes all that is left.
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty())
            continue;
        const auto eq = pair.find('=');
        std::string name;
        std::string value;
        // A pair without '=' is a name with an empty value: "a&b=2" stores a as "" and b as "2".
        if (!percent_decode(pair.substr(0, eq), true, name))
            return false;
        if (eq != std::string_view::npos && !percent_decode(pair.substr(eq + 1), true, value))
            return false;
        params.emplace(std::move(name), std::move(value)); // the first value of a name wins
    }
    return true;
}

} // namespace

bool percent_decode(std::string_view text, bool plus_is_space, std::string &out)
{
    // out is emptied before text is read, so text must not be a view into out.
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must be present: "%41" at i = 0 passes (2 < 3), "%4" is refused.
            if (i + 2 >= text.size())
                return false;
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            // "%41" gives 4 * 16 + 1 = 65, 'A'. The result is one byte, so "ó" arrives as two
            // escapes, "%C3%B3".
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c == '+' && plus_is_space) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return true;
}

bool Request::set_target(std::string_view target)
{
    if (target.empty() || target.front() != '/')
        return false;
    const auto question = target.find('?');
    const std::string_view raw_path = target.substr(0, question);
    query = question == std::string_view::npos ? std::string() : std::string(target.substr(question + 1));
    params.clear();
    // '+' stays a plus sign in the path and becomes a space only in the query.
    return percent_decode(raw_path, false, path) && parse_query(query, params);
}

std::string Request::get_param_value(const std::string &name) const
{
    const auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

std::string Request::loggable_target() const
{
    if (params.empty())
        return path;
    std::string out = path;
    char separator = '?';
    // The map sets the order and holds a repeated name once, so "?q=x&id=7&id=8" is logged as
    // "?id=&q=".
    for (const auto &entry : params) {
        out.push_back(separator);
        separator = '&';
        // Only names the server knows are short and plain; anything else is shown as a mark.
        const bool plain =
            entry.first.size() <= 32 &&
            entry.first.find_first_not_of("abcdefghijklmnopqrstuvwxyz_0123456789") == std::string::npos;
        out += plain ? entry.first : std::string("?");
        out.push_back('=');
    }
    return out;
}

} // namespace zefa
