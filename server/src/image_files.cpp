/*
 * Recognises images by their leading bytes and keeps them in the upload folder under random names.
 * store_image composes a name from hex digits and the kind's extension, and reading and removal
 * accept only names of that shape, so one holding a slash or ".." is turned away before the file
 * system is touched. mime_type_of_stored_name is the one test behind this.
 */
#include "image_files.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "passwords.h"

namespace zefa {

namespace {

constexpr ImageKind kJpeg{"jpg", "image/jpeg"};
constexpr ImageKind kPng{"png", "image/png"};
constexpr ImageKind kWebp{"webp", "image/webp"};
constexpr ImageKind kGif{"gif", "image/gif"};
// Each kind sniff_image can return must be listed here too, or its stored files would fail
// is_stored_name and could be neither read nor removed.
constexpr std::array<ImageKind, 4> kKinds{kJpeg, kPng, kWebp, kGif};
constexpr std::size_t kNameHexDigits = 32;

bool starts_with_bytes(std::string_view bytes, std::string_view magic, std::size_t offset = 0)
{
    // The size is tested first because substr throws when the offset lies beyond the end, as with
    // a five-byte upload and offset 8.
    return bytes.size() >= offset + magic.size() && bytes.substr(offset, magic.size()) == magic;
}

bool is_lower_hex(std::string_view text)
{
    return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};

} // namespace

std::optional<ImageKind> sniff_image(std::string_view bytes)
{
    using namespace std::string_view_literals;
    if (starts_with_bytes(bytes, "\xFF\xD8\xFF"sv))
        return kJpeg;
    if (starts_with_bytes(bytes, "\x89PNG\r\n\x1A\n"sv))
        return kPng;
    // RIFF is a container that other formats such as WAV share; bytes 4 to 7 hold a length, so the
    // format's own tag starts at 8.
    if (starts_with_bytes(bytes, "RIFF"sv) && starts_with_bytes(bytes, "WEBP"sv, 8))
        return kWebp;
    if (starts_with_bytes(bytes, "GIF87a"sv) || starts_with_bytes(bytes, "GIF89a"sv))
        return kGif;
    return std::nullopt;
}

std::optional<std::string_view> mime_type_of_stored_name(std::string_view name)
{
    const auto dot = name.find('.');
    // The first dot must sit at index 32, which also refuses a name without one. With a second
    // dot, the extension becomes something like "jpg.txt" and matches no kind.
    if (dot != kNameHexDigits || !is_lower_hex(name.substr(0, dot)))
        return std::nullopt;
    const std::string_view extension = name.substr(dot + 1);
    for (const auto &kind : kKinds) {
        if (kind.extension == extension)
            return kind.mime_type;
    }
    return std::nullopt;
}

bool is_stored_name(std::string_view name)
{
    return mime_type_of_stored_name(name).has_value();
}

std::string store_image(const std::filesystem::path &uploads_dir, std::string_view bytes,
                        const ImageKind &kind)
{
    const std::string name = random_hex(kNameHexDigits / 2) + "." + std::string(kind.extension);
    const std::filesystem::path target = uploads_dir / name;
    // "x": fail rather than overwrite, should a random name ever repeat.
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(target.c_str(), "wbx"));
    if (!file)
        throw std::runtime_error("cannot create " + target.string());
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        // Drops the partial file, whose name no caller would ever learn.
        std::filesystem::remove(target);
        throw std::runtime_error("cannot write " + target.string());
    }
    return std::string(kUploadsPrefix) + name;
}

void remove_stored_files(const std::filesystem::path &uploads_dir, const std::vector<std::string> &file_paths)
{
    for (const auto &path : file_paths) {
        const std::string_view view(path);
        if (!view.starts_with(kUploadsPrefix))
            continue;
        const std::string_view name = view.substr(kUploadsPrefix.size());
        if (!is_stored_name(name))
            continue;
        // With an error code, a file that is missing or cannot be removed does not throw, so the
        // remaining paths are still handled.
        std::error_code ignored;
        std::filesystem::remove(uploads_dir / std::string(name), ignored);
    }
}

std::optional<std::string> read_stored_file(const std::filesystem::path &uploads_dir, std::string_view name)
{
    if (!is_stored_name(name))
        return std::nullopt;
    std::ifstream in(uploads_dir / std::string(name), std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace zefa
