#include "http/access_log.h"

#include <atomic>
#include <charconv>
#include <ctime>
#include <ostream>

#include "auth/sessions.h"

namespace zefa {

namespace {

/// Control characters (and quotes) in a path would let a client forge log lines.
void append_printable(std::string &out, std::string_view text)
{
    constexpr char kHex[] = "0123456789abcdef";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') {
            out += "\\x";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        } else {
            out.push_back(c);
        }
    }
}

template<typename Number>
void append_number(std::string &out, Number value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

/// The line's time, made once a second per thread rather than once a line.
const std::string &time_text(std::chrono::system_clock::time_point now)
{
    thread_local std::time_t shown = -1;
    thread_local std::string text;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    if (seconds != shown) {
        text = iso_utc(now);
        shown = seconds;
    }
    return text;
}

} // namespace

std::string AccessLog::format(const AccessRecord &record, std::chrono::system_clock::time_point now)
{
    std::string line;
    append(line, record, now);
    return line;
}

void AccessLog::append(std::string &out, const AccessRecord &record, std::chrono::system_clock::time_point now)
{
    out += time_text(now);
    out.push_back(' ');
    out += record.remote_addr;
    out += " \"";
    append_printable(out, record.method);
    out.push_back(' ');
    append_printable(out, record.target);
    out += "\" ";
    append_number(out, record.status);
    out.push_back(' ');
    append_number(out, record.bytes);
    out.push_back(' ');
    // As printf's "%.1f" writes it.
    char elapsed[32];
    const auto end = std::to_chars(elapsed, elapsed + sizeof elapsed,
                                   static_cast<double>(record.elapsed.count()) / 1000.0, std::chars_format::fixed, 1)
                         .ptr;
    out.append(elapsed, end);
    out += "ms\n";
}

namespace {

std::atomic<std::uint64_t> nextLogId{1};

/// Lines a thread may gather before it writes them out itself (an output that stalls, or a very busy
/// thread), instead of growing without bound.
constexpr std::size_t threadLinesLimit = 256 * 1024;

} // namespace

AccessLog::AccessLog(std::ostream &out, std::chrono::milliseconds interval)
    : m_out(out), m_interval(interval), m_id(nextLogId.fetch_add(1)),
      m_writer([this](const std::stop_token &stop) { run(stop); })
{
}

AccessLog::~AccessLog()
{
    m_writer.request_stop();
    m_writer.join();
    writeOut();
}

AccessLog::ThreadLines &AccessLog::linesOfThisThread()
{
    // Keyed by the log's id, not its address: a later log at the same address is another log.
    thread_local std::vector<std::pair<std::uint64_t, ThreadLines *>> known;
    for (const auto &[id, lines] : known) {
        if (id == m_id) {
            return *lines;
        }
    }
    const std::lock_guard lock(m_threadsMutex);
    m_threads.push_back(std::make_unique<ThreadLines>());
    known.emplace_back(m_id, m_threads.back().get());
    return *m_threads.back();
}

void AccessLog::write(const AccessRecord &record)
{
    const auto now = std::chrono::system_clock::now();
    ThreadLines &mine = linesOfThisThread();
    bool full = false;
    {
        const std::lock_guard lock(mine.mutex);
        append(mine.lines, record, now);
        full = mine.lines.size() >= threadLinesLimit;
    }
    if (full) {
        writeOut();
    }
}

void AccessLog::writeOut()
{
    std::vector<ThreadLines *> threads;
    {
        const std::lock_guard lock(m_threadsMutex);
        for (const auto &lines : m_threads) {
            threads.push_back(lines.get());
        }
    }
    // Taken out and written under one lock, so that a thread's lines reach the stream in its order.
    const std::lock_guard out(m_outMutex);
    std::string batch;
    for (ThreadLines *lines : threads) {
        const std::lock_guard lock(lines->mutex);
        batch += lines->lines;
        lines->lines.clear();
    }
    if (!batch.empty()) {
        m_out << batch << std::flush;
    }
}

void AccessLog::run(const std::stop_token &stop)
{
    std::mutex sleeping;
    std::unique_lock lock(sleeping);
    while (!stop.stop_requested()) {
        m_wake.wait_for(lock, stop, m_interval, [] { return false; });
        writeOut();
    }
}

} // namespace zefa
