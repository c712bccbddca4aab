#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zefa {

/// The answer to a Range header over a file of a known size. Only one range is ever served:
/// a header asking for several, or one that does not parse, gets the whole file.
struct ByteRange
{
    enum class Kind { Whole, Slice, Unsatisfiable };
    Kind kind = Kind::Whole;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;

    [[nodiscard]] static ByteRange from_header(std::string_view header, std::uint64_t file_size);
};

} // namespace zefa
