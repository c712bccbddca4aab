// Loopback load client for zefa-server.
//   zefa-bench read  --port P --ca FILE --path /api/... --connections N --seconds S [--idle K]
//                    [--accept-encoding VALUE]
//   zefa-bench write --port P --ca FILE --connections N --per-connection M
// "read" with --idle K first opens K slow connections (from 127.0.0.2 upwards, at most 50 per
// address) that send one header line every 2 s and never finish their request, and keeps them
// open (reconnecting when the server ends one) while it measures the reads.
// "read" sends no Accept-Encoding unless given one ("gzip, deflate" is what the Qt client sends);
// the answers' sizes are counted as they travel, coded or not.
// "write" logs in with ZEFA_BENCH_EMAIL / ZEFA_BENCH_PASSWORD, creates exhibitions from every
// connection at once, then reads the list back and counts lost, repeated or altered rows.
// Each connection is one keep-alive TLS client on its own thread. Only 127.0.0.1 is contacted,
// from loopback source addresses.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tls_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

constexpr int kMaxSeconds = 120;
constexpr int kMaxConnections = 256;
constexpr int kMaxWritesPerConnection = 10000;
constexpr int kMaxIdle = 1000;
constexpr int kIdlePerAddress = 50;

using zefa::test::TlsClient;

struct Options
{
    std::string mode;
    int port = 0;
    std::string ca;
    std::string path = "/api/eventos_list.php";
    int connections = 1;
    int seconds = 10;
    int per_connection = 100;
    int idle = 0;
    std::string accept_encoding;
};

Options parse(int argc, char **argv)
{
    Options options;
    if (argc > 1)
        options.mode = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--port")
            options.port = std::stoi(value);
        else if (key == "--ca")
            options.ca = value;
        else if (key == "--path")
            options.path = value;
        else if (key == "--connections")
            options.connections = std::clamp(std::stoi(value), 1, kMaxConnections);
        else if (key == "--seconds")
            options.seconds = std::clamp(std::stoi(value), 1, kMaxSeconds);
        else if (key == "--idle")
            options.idle = std::clamp(std::stoi(value), 0, kMaxIdle);
        else if (key == "--accept-encoding")
            options.accept_encoding = value;
        else if (key == "--per-connection")
            options.per_connection = std::clamp(std::stoi(value), 1, kMaxWritesPerConnection);
    }
    return options;
}

std::unique_ptr<TlsClient> connect(const Options &options, const std::string &source = "127.0.0.1")
{
    return std::make_unique<TlsClient>(options.port, options.ca, source);
}

/// A reading client that leaves the answers unparsed: the measure is the server's time.
std::unique_ptr<TlsClient> connect_reader(const Options &options)
{
    auto client = connect(options);
    client->set_parse_json(false);
    return client;
}

/// Slow clients: each keeps a connection with an unfinished request head open until told to stop.
class IdleHolders
{
public:
    IdleHolders(const Options &options, int count)
    {
        for (int i = 0; i < count; ++i) {
            const std::string source = "127.0.0." + std::to_string(2 + i / kIdlePerAddress);
            m_threads.emplace_back([this, &options, source] { hold(options, source); });
        }
        // Let them connect before the measurement starts.
        for (int waited = 0; waited < 200 && m_open < count; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~IdleHolders()
    {
        m_stop = true;
        for (auto &thread : m_threads)
            thread.join();
    }
    IdleHolders(const IdleHolders &) = delete;
    IdleHolders &operator=(const IdleHolders &) = delete;

    [[nodiscard]] int open() const { return m_open; }
    [[nodiscard]] long reconnects() const { return m_reconnects; }

private:
    void hold(const Options &options, const std::string &source)
    {
        bool first = true;
        while (!m_stop) {
            auto client = connect(options, source);
            if (!client->connected() ||
                !client->send_raw("GET /api/eventos_list.php HTTP/1.1\r\nHost: 127.0.0.1\r\n")) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                continue;
            }
            if (first)
                ++m_open;
            else
                ++m_reconnects;
            first = false;
            for (int line = 0; !m_stop; ++line) {
                for (int tick = 0; tick < 20 && !m_stop; ++tick)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (!client->send_raw("X-Slow-" + std::to_string(line) + ": 1\r\n"))
                    break;
            }
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_open{0};
    std::atomic<long> m_reconnects{0};
    std::vector<std::thread> m_threads;
};

double percentile(std::vector<double> &values, double p)
{
    if (values.empty())
        return 0;
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

int run_reads(const Options &options)
{
    std::unique_ptr<IdleHolders> idle;
    if (options.idle > 0)
        idle = std::make_unique<IdleHolders>(options, options.idle);
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(options.connections));
    std::atomic<long> failures{0};
    std::atomic<long> bytes{0};
    zefa::test::HeaderList headers;
    if (!options.accept_encoding.empty())
        headers.emplace_back("Accept-Encoding", options.accept_encoding);
    std::string coding;
    std::mutex coding_mutex;
    const auto deadline = Clock::now() + std::chrono::seconds(options.seconds);
    const auto started = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < options.connections; ++c) {
        threads.emplace_back([&, c] {
            auto client = connect_reader(options);
            auto &mine = latencies[static_cast<std::size_t>(c)];
            while (Clock::now() < deadline) {
                const auto before = Clock::now();
                const auto reply = client->request("GET", options.path, headers);
                if (reply.status != 200) {
                    ++failures;
                    client = connect_reader(options);
                    continue;
                }
                if (mine.empty()) {
                    const std::lock_guard lock(coding_mutex);
                    coding = reply.header("Content-Encoding");
                }
                bytes += static_cast<long>(reply.raw.size());
                // The server ends a connection after many requests; open the next one at once.
                if (reply.header("Connection") == "close")
                    client = connect_reader(options);
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    std::vector<double> all;
    for (const auto &list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    const double count = static_cast<double>(all.size());
    std::cout << "read " << options.path << " connections=" << options.connections;
    if (idle)
        std::cout << " idle_held=" << idle->open() << " idle_reconnects=" << idle->reconnects();
    std::cout << " requests=" << all.size() << " req/s=" << static_cast<long>(count / elapsed)
              << " p50_ms=" << percentile(all, 0.5) << " p99_ms=" << percentile(all, 0.99)
              << " body_bytes=" << (all.empty() ? 0 : bytes / static_cast<long>(all.size()))
              << " content_encoding=" << (coding.empty() ? "identity" : coding) << " failures=" << failures
              << '\n';
    return failures == 0 ? 0 : 1;
}

std::string login(const Options &options)
{
    const char *email = std::getenv("ZEFA_BENCH_EMAIL");
    const char *password = std::getenv("ZEFA_BENCH_PASSWORD");
    if (!email || !password)
        throw std::runtime_error("set ZEFA_BENCH_EMAIL and ZEFA_BENCH_PASSWORD");
    const auto reply =
        connect(options)->request("POST", "/api/admin_login.php", {{"Content-Type", "application/json"}},
                                  Json{{"email", email}, {"password", password}}.dump());
    if (reply.status != 200)
        throw std::runtime_error("login failed");
    return reply.body["token"].get<std::string>();
}

int run_writes(const Options &options)
{
    const std::string token = login(options);
    const std::string run_id = std::to_string(Clock::now().time_since_epoch().count());
    std::atomic<long> accepted{0};
    std::atomic<long> refused{0};
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(options.connections));
    const auto started = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < options.connections; ++c) {
        threads.emplace_back([&, c] {
            auto client = connect(options);
            auto &mine = latencies[static_cast<std::size_t>(c)];
            const zefa::test::HeaderList headers{{"Authorization", "Bearer " + token},
                                                 {"X-Auth-Token", token},
                                                 {"Content-Type", "application/json"}};
            for (int i = 0; i < options.per_connection; ++i) {
                const std::string tag = run_id + "-" + std::to_string(c) + "-" + std::to_string(i);
                const Json body{
                    {"nombre", "bench " + tag}, {"fecha", "2031-01-01"}, {"lugar", "lugar " + tag}};
                const auto before = Clock::now();
                const auto reply = client->request("POST", "/api/eventos_create.php", headers, body.dump());
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
                (reply.status == 200 ? accepted : refused)++;
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    std::vector<double> all;
    for (const auto &list : latencies)
        all.insert(all.end(), list.begin(), list.end());

    const auto list = connect(options)->request("GET", "/api/eventos_list.php");
    if (list.status != 200)
        throw std::runtime_error("cannot read the list back");
    std::map<std::string, int> seen;
    long altered = 0;
    const Json &listed = list.body;
    for (const auto &item : listed["items"]) {
        const std::string nombre = item["nombre"].get<std::string>();
        if (!nombre.starts_with("bench " + run_id + "-"))
            continue;
        ++seen[nombre];
        const std::string tag = nombre.substr(6);
        if (item["lugar"] != "lugar " + tag || item["fecha"] != "2031-01-01")
            ++altered;
    }
    long repeated = 0;
    for (const auto &[name, times] : seen)
        repeated += times - 1;
    const long expected = static_cast<long>(options.connections) * options.per_connection;
    const long lost = expected - static_cast<long>(seen.size());
    std::cout << "write eventos_create.php connections=" << options.connections << " writes=" << expected
              << " writes/s=" << static_cast<long>(static_cast<double>(expected) / elapsed)
              << " p50_ms=" << percentile(all, 0.5) << " p99_ms=" << percentile(all, 0.99)
              << " accepted=" << accepted << " refused=" << refused << " lost=" << lost
              << " repeated=" << repeated << " altered=" << altered << '\n';
    return lost == 0 && repeated == 0 && altered == 0 && refused == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Every answer is read into a fresh buffer of its size. Without this, glibc maps and unmaps
    // large ones (or trims its heaps) on every answer, and the page faults that follow cost this
    // client more than the server it measures spends on the answer.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    const Options options = parse(argc, argv);
    if (options.port <= 0 || options.ca.empty() || (options.mode != "read" && options.mode != "write")) {
        std::cerr
            << "usage: zefa-bench read|write --port P --ca FILE [--path P] [--connections N] [--seconds S] "
               "[--idle K] [--accept-encoding VALUE] [--per-connection M]\n";
        return 2;
    }
    try {
        return options.mode == "read" ? run_reads(options) : run_writes(options);
    } catch (const std::exception &error) {
        std::cerr << "zefa-bench: " << error.what() << '\n';
        return 1;
    }
}
