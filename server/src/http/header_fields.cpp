/*
 * Stores header fields in a linearly searched list, where add keeps repeats and lookups return the
 * earliest match.
 */
#include "http/header_fields.h"

#include <algorithm>
#include <cctype>

namespace zefa {

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    // Sizes are compared first because std::equal would read past a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

const std::string *HeaderFields::find(std::string_view name) const
{
    for (const auto &[field, value] : m_fields) {
        if (equals_ignoring_case(field, name))
            return &value;
    }
    return nullptr;
}

std::string HeaderFields::value(std::string_view name) const
{
    const std::string *found = find(name);
    // Absent and empty fields look alike here; find tells them apart.
    return found ? *found : std::string();
}

void HeaderFields::set(std::string_view name, std::string_view value)
{
    // Neither view may point into a stored field, since erasing comes before add copies them.
    std::erase_if(m_fields, [&](const Field &field) { return equals_ignoring_case(field.first, name); });
    add(name, value);
}

void HeaderFields::add(std::string_view name, std::string_view value)
{
    m_fields.emplace_back(std::string(name), std::string(value));
}

} // namespace zefa
