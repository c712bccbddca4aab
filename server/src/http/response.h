#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "http/header_fields.h"

namespace zefa {

/// A part of a file sent as the body, read from disk while it is written out.
struct FileSlice
{
    std::filesystem::path path;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

/// One answer: status, header fields and either a text body, a shared text kept elsewhere
/// (sent as it is, never copied) or a slice of a file.
struct Response
{
    int status = 200;
    HeaderFields headers;
    std::string body;
    std::shared_ptr<const std::string> shared_body;
    std::optional<FileSlice> file;
    /// Ends the connection after this answer (a body that was not read, a protocol fault).
    bool close = false;

    void set_header(std::string_view name, std::string_view value) { headers.set(name, value); }
    [[nodiscard]] bool has_header(std::string_view name) const { return headers.contains(name); }
    void set_content(std::string text, std::string_view content_type)
    {
        body = std::move(text);
        shared_body.reset();
        file.reset();
        headers.set("Content-Type", content_type);
    }
    void set_shared_content(std::shared_ptr<const std::string> text, std::string_view content_type)
    {
        body.clear();
        shared_body = std::move(text);
        file.reset();
        headers.set("Content-Type", content_type);
    }
    /// The text body, wherever it is held.
    [[nodiscard]] std::string_view text() const
    {
        return shared_body ? std::string_view(*shared_body) : body;
    }
    [[nodiscard]] std::uint64_t body_size() const { return file ? file->length : text().size(); }
};

} // namespace zefa
