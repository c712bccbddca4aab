#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zefa {

inline constexpr std::size_t kMaxPhotoBytes = std::size_t{10} * 1024 * 1024;
/// A photo upload's whole body: the photo and the few form fields around it.
inline constexpr std::size_t kMaxUploadBodyBytes = kMaxPhotoBytes + std::size_t{64} * 1024;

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

/// A photo that could not be stored; `no_space()` tells a full disk (or quota) from other faults.
class StorageError : public std::runtime_error
{
public:
    StorageError(const std::string &what, int error_number)
        : std::runtime_error(what), m_error_number(error_number)
    {}
    [[nodiscard]] bool no_space() const;

private:
    int m_error_number;
};

/// Writes the bytes under a fresh random name and returns the record's path ("uploads/<name>").
/// Returns only once the file and its directory entry are on disk (flushed and synced); any
/// failure removes the partial file and throws StorageError.
[[nodiscard]] std::string store_image(const std::filesystem::path &uploads_dir, std::string_view bytes,
                                      const ImageKind &kind);
/// Removes the files behind "uploads/<name>" paths; paths of any other shape are left alone.
void remove_stored_files(const std::filesystem::path &uploads_dir,
                         const std::vector<std::string> &file_paths);
/// The bytes of a stored file, if the name is one of ours and the file exists.
[[nodiscard]] std::optional<std::string> read_stored_file(const std::filesystem::path &uploads_dir,
                                                          std::string_view name);

/// The stored names found in the upload folder's text (e.g. "uploads/<name>" inside a news body).
[[nodiscard]] std::vector<std::string> stored_names_in(std::string_view text);

inline constexpr std::string_view kUploadsPrefix = "uploads/";

} // namespace zefa
