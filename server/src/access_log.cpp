/*
 * Turns a request record into one line of text and appends it to a shared stream. The line is
 * built first, with the method and target escaped, and the mutex is held only while it is written,
 * so lines from several threads do not mix.
 */
#include "access_log.h"

#include <cstdio>
#include <ostream>

#include "sessions.h"

namespace zefa {

namespace {

/// Control characters (and quotes) in a path would let a client forge log lines.
std::string printable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would compare as negative and be escaped as
        // control characters; this way UTF-8 text passes unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') {
            char escaped[8];
            // A newline becomes \x0a: four characters and a terminator, within the eight bytes.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

std::string AccessLog::format(const AccessRecord &record, std::chrono::system_clock::time_point now)
{
    char elapsed[32];
    // A count of 1234 gives "1.2ms".
    std::snprintf(elapsed, sizeof elapsed, "%.1fms", static_cast<double>(record.elapsed.count()) / 1000.0);
    return iso_utc(now) + ' ' + record.remote_addr + " \"" + printable(record.method) + ' ' +
           printable(record.target) + "\" " + std::to_string(record.status) + ' ' +
           std::to_string(record.bytes) + ' ' + elapsed + '\n';
}

void AccessLog::write(const AccessRecord &record)
{
    const std::string line = format(record, std::chrono::system_clock::now());
    const std::lock_guard lock(m_mutex);
    m_out << line << std::flush;
}

} // namespace zefa
