/*
 * Recognises images by their leading bytes, stores them durably under random names, and reads,
 * removes or finds them by those names. mime_type_of_stored_name defines what a valid name is, and
 * is_stored_name wraps it. Reading and removing both apply that test before joining a name to the
 * upload folder, so text with path separators does not reach the file system. store_image builds
 * names of the same form, so the two must change together.
 */
#include "store/image_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "auth/passwords.h"

namespace zefa {

namespace {

constexpr ImageKind kJpeg{"jpg", "image/jpeg"};
constexpr ImageKind kPng{"png", "image/png"};
constexpr ImageKind kWebp{"webp", "image/webp"};
constexpr ImageKind kGif{"gif", "image/gif"};
// The lookup by extension uses this table. A kind that sniff_image returned but this list lacked
// would be stored under a name that reading and removal then refuse.
constexpr std::array<ImageKind, 4> kKinds{kJpeg, kPng, kWebp, kGif};
constexpr std::size_t kNameHexDigits = 32;

bool starts_with_bytes(std::string_view bytes, std::string_view magic, std::size_t offset = 0)
{
    // The size test comes first because substr throws when the offset lies past the end; input
    // that is too short simply does not match.
    return bytes.size() >= offset + magic.size() && bytes.substr(offset, magic.size()) == magic;
}

bool is_lower_hex(std::string_view text)
{
    // Empty text passes too, so the caller checks the length itself.
    return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

/// An open descriptor that is closed on every path; close() reports the result of the last
/// write-back, which is where a full disk can still show up.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool close()
    {
        const int fd = m_fd;
        // Cleared before closing, even if that fails, so the destructor cannot close a number that
        // may already belong to another file.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

[[noreturn]] void storage_failure(const std::string &what, const std::filesystem::path &path,
                                  int error_number)
{
    // The number arrives by value, so building the message cannot disturb it, and it is kept for
    // no_space().
    throw StorageError(what + " " + path.string() + ": " + std::strerror(error_number), error_number);
}

void write_all(int fd, std::string_view bytes, const std::filesystem::path &path)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        // A signal arrived before anything was written; the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so it is reported as a full disk.
        if (written <= 0)
            storage_failure("cannot write", path, written < 0 ? errno : ENOSPC);
        // A write may be partial: if 4 of 10 bytes were taken, the loop goes on with the other 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void write_durably(const std::filesystem::path &target, std::string_view bytes)
{
    // O_EXCL: fail rather than overwrite, should a random name ever repeat.
    Descriptor file(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    // Kept outside the try block: if the name already exists, the handler must not remove a file
    // this call did not create.
    if (file.get() < 0)
        storage_failure("cannot create", target, errno);
    try {
        write_all(file.get(), bytes, target);
        if (::fsync(file.get()) != 0)
            storage_failure("cannot sync", target, errno);
        if (!file.close())
            storage_failure("cannot close", target, errno);
        // Syncing the file does not cover its directory entry; without this step a crash could
        // lose the name.
        Descriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() < 0 || ::fsync(folder.get()) != 0)
            storage_failure("cannot sync the folder of", target, errno);
    } catch (const StorageError &) {
        // Nothing that was not stored whole may stay behind.
        std::error_code ignored;
        // The error_code overload does not throw on a file system error, so the StorageError in
        // flight reaches the caller.
        std::filesystem::remove(target, ignored);
        throw;
    }
}

} // namespace

std::optional<ImageKind> sniff_image(std::string_view bytes)
{
    using namespace std::string_view_literals;
    if (starts_with_bytes(bytes, "\xFF\xD8\xFF"sv))
        return kJpeg;
    if (starts_with_bytes(bytes, "\x89PNG\r\n\x1A\n"sv))
        return kPng;
    // Bytes 4 to 7 hold the RIFF size and vary, so only the tags at 0 and 8 are compared.
    if (starts_with_bytes(bytes, "RIFF"sv) && starts_with_bytes(bytes, "WEBP"sv, 8))
        return kWebp;
    if (starts_with_bytes(bytes, "GIF87a"sv) || starts_with_bytes(bytes, "GIF89a"sv))
        return kGif;
    return std::nullopt;
}

std::optional<std::string_view> mime_type_of_stored_name(std::string_view name)
{
    const auto dot = name.find('.');
    // The first dot must sit at index 32, which fixes the length of the hex part; a name without a
    // dot gives npos and fails as well. Everything after that dot must equal a known extension, so
    // "<32 digits>.jpg.png" is refused.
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
    // Two hex digits per byte: 16 random bytes give the 32 digits that the name check expects.
    const std::string name = random_hex(kNameHexDigits / 2) + "." + std::string(kind.extension);
    const std::filesystem::path target = uploads_dir / name;
    write_durably(target, bytes);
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
        std::error_code ignored;
        // A file that is already gone or cannot be removed does not stop the rest of the list.
        std::filesystem::remove(uploads_dir / std::string(name), ignored);
    }
}

bool StorageError::no_space() const
{
    return m_error_number == ENOSPC || m_error_number == EDQUOT;
}

std::vector<std::string> stored_names_in(std::string_view text)
{
    std::vector<std::string> names;
    // The search resumes one character after the last match, so a rejected name does not end the
    // scan.
    for (auto pos = text.find(kUploadsPrefix); pos != std::string_view::npos;
         pos = text.find(kUploadsPrefix, pos + 1)) {
        const std::string_view rest = text.substr(pos + kUploadsPrefix.size());
        // The set holds the hex digits, the dot and the letters of the known extensions. A quote
        // or space therefore ends the name, and if nothing does, the rest of the text is taken.
        const auto end = rest.find_first_not_of("0123456789abcdef.jpngwebif");
        const std::string_view name = rest.substr(0, end);
        // The character set alone admits text such as "cafe.gif"; this test demands the full form.
        // A name that occurs twice is listed twice.
        if (is_stored_name(name))
            names.emplace_back(name);
    }
    return names;
}

std::optional<std::string> read_stored_file(const std::filesystem::path &uploads_dir, std::string_view name)
{
    if (!is_stored_name(name))
        return std::nullopt;
    std::ifstream in(uploads_dir / std::string(name), std::ios::binary);
    if (!in)
        return std::nullopt;
    // Loads the whole file into memory; an empty file gives an empty string, not nullopt.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace zefa
