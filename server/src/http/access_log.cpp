#include "http/access_log.h"

#include <atomic>
#include <cstdio>
#include <ostream>

#include "auth/sessions.h"

namespace zefa {

namespace {

/// Control characters (and quotes) in a path would let a client forge log lines.
std::string printable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') {
            char escaped[8];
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
    std::snprintf(elapsed, sizeof elapsed, "%.1fms", static_cast<double>(record.elapsed.count()) / 1000.0);
    return iso_utc(now) + ' ' + record.remote_addr + " \"" + printable(record.method) + ' ' +
           printable(record.target) + "\" " + std::to_string(record.status) + ' ' +
           std::to_string(record.bytes) + ' ' + elapsed + '\n';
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
    const std::string line = format(record, std::chrono::system_clock::now());
    ThreadLines &mine = linesOfThisThread();
    bool full = false;
    {
        const std::lock_guard lock(mine.mutex);
        mine.lines += line;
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
