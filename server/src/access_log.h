#pragma once

#include <chrono>
#include <iosfwd>
#include <mutex>
#include <string>

#include "http_server.h"

namespace zefa {

/// One line per request on a stream: time, client address, method, path with query names only,
/// status, bytes sent and time taken. Tokens, passwords and bodies never reach it.
class AccessLog
{
public:
    explicit AccessLog(std::ostream &out) : m_out(out) {}
    void write(const AccessRecord &record);

    [[nodiscard]] static std::string format(const AccessRecord &record,
                                            std::chrono::system_clock::time_point now);

private:
    std::ostream &m_out;
    std::mutex m_mutex;
};

} // namespace zefa
