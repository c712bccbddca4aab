/*
 * Lets Beast send part of a file without loading it whole. The value_type owns the descriptor and
 * names the slice; the writer borrows it and reads the next piece on each get() until the slice's
 * length is sent.
 */
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>

#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

namespace zefa {

/// A Beast body that sends one slice of an open file, read in small pieces while it is
/// written, so a large photo (or many at once) never sits whole in memory.
struct FileRangeBody
{
    class value_type
    {
    public:
        value_type() = default;
        // Takes ownership of the descriptor, which the destructor closes; the caller must not
        // close it too.
        value_type(int fd, std::uint64_t offset, std::uint64_t length)
            : m_fd(fd), m_offset(offset), m_length(length)
        {}
        ~value_type()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        // m_fd is still -1 when the swap runs, so the source is left with no descriptor to close.
        value_type(value_type &&other) noexcept { *this = std::move(other); }
        value_type &operator=(value_type &&other) noexcept
        {
            // Swapping hands any descriptor held here to the other object, whose destructor closes
            // it, so none leaks or is closed twice.
            std::swap(m_fd, other.m_fd);
            m_offset = other.m_offset;
            m_length = other.m_length;
            return *this;
        }
        value_type(const value_type &) = delete;
        value_type &operator=(const value_type &) = delete;

        [[nodiscard]] int fd() const { return m_fd; }
        [[nodiscard]] std::uint64_t offset() const { return m_offset; }
        [[nodiscard]] std::uint64_t length() const { return m_length; }

    private:
        int m_fd = -1;
        std::uint64_t m_offset = 0;
        std::uint64_t m_length = 0;
    };

    static std::uint64_t size(const value_type &body) { return body.length(); }

    class writer
    {
    public:
        using const_buffers_type = boost::asio::const_buffer;

        // Only a reference to the body is kept, so the body must outlive the writer.
        template<bool isRequest, class Fields>
        writer(const boost::beast::http::header<isRequest, Fields> &, const value_type &body) : m_body(body)
        {}

        void init(boost::beast::error_code &ec) { ec = {}; }

        boost::optional<std::pair<const_buffers_type, bool>> get(boost::beast::error_code &ec)
        {
            ec = {};
            const std::uint64_t left = m_body.length() - m_sent;
            if (left == 0)
                return boost::none;
            // A slice of 70000 bytes asks for 32768, 32768 and then 4464, if each read is full; a
            // short read just leaves more for the next call.
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, m_buffer.size()));
            ssize_t got = 0;
            do {
                got =
                    ::pread(m_body.fd(), m_buffer.data(), want, static_cast<off_t>(m_body.offset() + m_sent));
            } while (got < 0 && errno == EINTR);
            // A read of zero is an early end of file and sets no errno, hence EIO.
            if (got <= 0) {
                // A file that shrank while being sent cannot honour its Content-Length.
                ec = boost::beast::error_code(got < 0 ? errno : EIO, boost::system::system_category());
                return boost::none;
            }
            m_sent += static_cast<std::uint64_t>(got);
            // The flag tells Beast whether to call again. The next call overwrites the same
            // buffer, so this piece must be written out first.
            return {{const_buffers_type(m_buffer.data(), static_cast<std::size_t>(got)),
                     m_sent < m_body.length()}};
        }

    private:
        const value_type &m_body;
        std::uint64_t m_sent = 0;
        std::array<char, 32 * 1024> m_buffer{};
    };
};

} // namespace zefa
