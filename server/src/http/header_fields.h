#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zefa {

/// Header fields in arrival order; names compare without regard to case.
class HeaderFields
{
public:
    using Field = std::pair<std::string, std::string>;

    /// The first value of the field, or nullptr.
    [[nodiscard]] const std::string *find(std::string_view name) const;
    [[nodiscard]] std::string value(std::string_view name) const;
    [[nodiscard]] bool contains(std::string_view name) const { return find(name) != nullptr; }
    /// Replaces every field of that name with one.
    void set(std::string_view name, std::string_view value);
    void add(std::string_view name, std::string_view value);
    void clear() { m_fields.clear(); }
    [[nodiscard]] std::size_t size() const { return m_fields.size(); }
    [[nodiscard]] const std::vector<Field> &fields() const { return m_fields; }

private:
    std::vector<Field> m_fields;
};

[[nodiscard]] bool equals_ignoring_case(std::string_view a, std::string_view b);

} // namespace zefa
