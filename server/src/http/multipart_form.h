#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zefa {

/// The parts of a multipart/form-data body, by field name. Contents are views into the body,
/// which must outlive the form.
class MultipartForm
{
public:
    struct Part
    {
        std::string filename;
        std::string_view content;
    };

    /// nullopt when the content type is not multipart/form-data with a boundary, or the body
    /// does not follow it.
    [[nodiscard]] static std::optional<MultipartForm> parse(std::string_view content_type,
                                                            std::string_view body);

    [[nodiscard]] bool has(const std::string &name) const { return m_parts.contains(name); }
    /// The part of that name; an empty part when absent.
    [[nodiscard]] const Part &get(const std::string &name) const;

private:
    bool read_parts(std::string_view body, std::string_view boundary);

    std::map<std::string, Part> m_parts;
};

/// True when the content type names multipart/form-data.
[[nodiscard]] bool is_multipart_form(std::string_view content_type);

} // namespace zefa
