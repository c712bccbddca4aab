// The access log's buffered writing: lines from many request threads all arrive, whole and each thread's
// in its order; a line written while the server is idle arrives within the interval; none is lost at the end.

#include "http/access_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

zefa::AccessRecord record(int thread, int index)
{
    zefa::AccessRecord r;
    r.remote_addr = "127.0.0.1";
    r.method = "GET";
    r.target = "/api/t" + std::to_string(thread) + "/" + std::to_string(index);
    r.status = 200;
    r.bytes = 10;
    return r;
}

/// A string buffer that can be read while the log's writer thread writes to it.
class SharedBuffer : public std::stringbuf
{
public:
    std::string text()
    {
        const std::lock_guard lock(m_mutex);
        return str();
    }

protected:
    std::streamsize xsputn(const char *s, std::streamsize n) override
    {
        const std::lock_guard lock(m_mutex);
        return std::stringbuf::xsputn(s, n);
    }
    int_type overflow(int_type c) override
    {
        const std::lock_guard lock(m_mutex);
        return std::stringbuf::overflow(c);
    }

private:
    // Recursive: the base class's xsputn calls overflow.
    std::recursive_mutex m_mutex;
};

} // namespace

TEST(AccessLog, LinesFromManyThreadsAllArriveWholeAndInOrderAndNoneIsLostAtTheEnd)
{
    constexpr int threads = 4;
    // Enough for each thread to fill its buffer and write it out itself several times.
    constexpr int perThread = 20000;
    std::ostringstream out;
    {
        zefa::AccessLog log(out, std::chrono::milliseconds(5));
        std::vector<std::jthread> writers;
        for (int t = 0; t < threads; ++t) {
            writers.emplace_back([&log, t] {
                for (int i = 0; i < perThread; ++i) {
                    log.write(record(t, i));
                }
            });
        }
    }
    std::istringstream lines(out.str());
    std::vector<int> next(threads, 0);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        const auto at = line.find("\"GET /api/t");
        ASSERT_NE(at, std::string::npos) << line;
        int thread = -1;
        int index = -1;
        ASSERT_EQ(std::sscanf(line.c_str() + at, "\"GET /api/t%d/%d\" 200 10 ", &thread, &index), 2) << line;
        ASSERT_GE(thread, 0);
        ASSERT_LT(thread, threads);
        ASSERT_EQ(index, next[thread]) << line;
        next[thread] = index + 1;
    }
    EXPECT_EQ(count, threads * perThread);
}

TEST(AccessLog, ALineWrittenWhileIdleArrivesWithinTheInterval)
{
    SharedBuffer buffer;
    std::ostream out(&buffer);
    zefa::AccessLog log(out, std::chrono::milliseconds(20));
    std::thread([&log] { log.write(record(0, 7)); }).join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (buffer.text().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(buffer.text().find("\"GET /api/t0/7\" 200 10 "), std::string::npos);
}

TEST(AccessLog, ALineNamesTimeCallerRequestStatusSizeAndMillisecondsWithControlCharactersShown)
{
    zefa::AccessRecord r;
    r.remote_addr = "10.0.0.7";
    r.method = "GET";
    r.target = "/api/a\"b\\c\x01\x7f?q=";
    r.status = 404;
    r.bytes = 18446744073709551615ULL;
    r.elapsed = std::chrono::microseconds(1250);
    const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    EXPECT_EQ(zefa::AccessLog::format(r, at),
              "2027-01-15T08:00:00Z 10.0.0.7 \"GET /api/a\\x22b\\x5cc\\x01\\x7f?q=\" 404 18446744073709551615 1.2ms\n");
    // The time as printf's "%.1f" rounds it, ties and all; a second later the time moves on.
    for (long micro = 0; micro < 200'000; micro += micro < 20'000 ? 1 : 7) {
        r.elapsed = std::chrono::microseconds(micro);
        char expected[32];
        std::snprintf(expected, sizeof expected, " %.1fms\n", static_cast<double>(micro) / 1000.0);
        const std::string line = zefa::AccessLog::format(r, at + std::chrono::seconds(micro % 3));
        ASSERT_TRUE(line.ends_with(expected)) << line;
        ASSERT_EQ(line.substr(0, 20), "2027-01-15T08:00:0" + std::to_string(micro % 3) + "Z");
    }
}
