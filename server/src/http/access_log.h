#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "http/http_server.h"

namespace zefa {

/// One line per request on a stream: time, client address, method, path with query names only,
/// status, bytes sent and time taken. Tokens, passwords and bodies never reach it.
///
/// Each request thread gathers its lines in a buffer of its own (a lock nobody else takes but the
/// writer, briefly), and a writer thread of the log's own puts out what gathered every `interval`, in
/// one write per buffer: a write and a shared lock per request cost a busy server a fair share of its
/// answers. A line reaches the stream at most `interval` after its request; the destructor writes what
/// is left.
class AccessLog
{
public:
    explicit AccessLog(std::ostream &out, std::chrono::milliseconds interval = std::chrono::milliseconds(100));
    ~AccessLog();
    AccessLog(const AccessLog &) = delete;
    AccessLog &operator=(const AccessLog &) = delete;

    void write(const AccessRecord &record);

    [[nodiscard]] static std::string format(const AccessRecord &record,
                                            std::chrono::system_clock::time_point now);
    /// Appends the line format() gives to `out`, without a text of its own per piece.
    static void append(std::string &out, const AccessRecord &record, std::chrono::system_clock::time_point now);

private:
    struct ThreadLines
    {
        std::mutex mutex;
        std::string lines;
    };

    ThreadLines &linesOfThisThread();
    void writeOut();
    void run(const std::stop_token &stop);

    std::ostream &m_out;
    const std::chrono::milliseconds m_interval;
    const std::uint64_t m_id;
    std::mutex m_threadsMutex;
    std::vector<std::unique_ptr<ThreadLines>> m_threads;
    std::mutex m_outMutex;
    std::condition_variable_any m_wake;
    // Last: started once the members above exist, stopped and joined before they go.
    std::jthread m_writer;
};

} // namespace zefa
