#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zefa {

inline constexpr std::size_t kMaxPhotoBytes = std::size_t{10} * 1024 * 1024;

/// An image format recognised from its leading bytes.
struct ImageKind
{
    std::string_view extension;
    std::string_view mime_type;
};

/// JPEG, PNG, WebP or GIF, judged by the file's own bytes (never by its name).
[[nodiscard]] std::optional<ImageKind> sniff_image(std::string_view bytes);

/// True for names this server gives stored files: 32 hex digits and a known extension.
/// Nothing else is ever opened from the upload folder.
[[nodiscard]] bool is_stored_name(std::string_view name);
[[nodiscard]] std::optional<std::string_view> mime_type_of_stored_name(std::string_view name);

/// Writes the bytes under a fresh random name and returns the record's path ("uploads/<name>").
[[nodiscard]] std::string store_image(const std::filesystem::path &uploads_dir, std::string_view bytes,
                                      const ImageKind &kind);
/// Removes the files behind "uploads/<name>" paths; paths of any other shape are left alone.
void remove_stored_files(const std::filesystem::path &uploads_dir,
                         const std::vector<std::string> &file_paths);
/// The bytes of a stored file, if the name is one of ours and the file exists.
[[nodiscard]] std::optional<std::string> read_stored_file(const std::filesystem::path &uploads_dir,
                                                          std::string_view name);

inline constexpr std::string_view kUploadsPrefix = "uploads/";

} // namespace zefa
