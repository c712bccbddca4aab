#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zefa {

/// Appends JSON text to a string as values arrive, without building a tree first. It writes
/// exactly what nlohmann::json's dump() (compact, UTF-8 kept, invalid UTF-8 replaced by U+FFFD)
/// writes for the same values, so answers keep their bytes whichever way they were made.
/// The caller places commas, colons and brackets (raw()); the writer does values and keys.
class JsonWriter
{
public:
    JsonWriter() = default;
    explicit JsonWriter(std::size_t expected_size) { m_text.reserve(expected_size); }

    void raw(std::string_view text) { m_text.append(text); }
    void raw(char c) { m_text.push_back(c); }
    void string(std::string_view text);
    void integer(std::int64_t value);
    /// Shortest round-trip digits as nlohmann::json prints them; NaN and infinities as null.
    void number(double value);
    void null() { m_text.append("null"); }

    [[nodiscard]] const std::string &text() const { return m_text; }
    [[nodiscard]] std::string take() { return std::move(m_text); }

    /// The quoted, escaped form of a text on its own.
    [[nodiscard]] static std::string quoted(std::string_view text);

private:
    void escape_into(std::string_view text);

    std::string m_text;
};

} // namespace zefa
