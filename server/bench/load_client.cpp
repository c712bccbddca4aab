// Loopback load client for zefa-server.
//   zefa-bench read  --port P --ca FILE --path /api/... --connections N --seconds S
//   zefa-bench write --port P --ca FILE --connections N --per-connection M
// "write" logs in with ZEFA_BENCH_EMAIL / ZEFA_BENCH_PASSWORD, creates exhibitions from every
// connection at once, then reads the list back and counts lost, repeated or altered rows.
// Each connection is one keep-alive TLS client on its own thread. Only 127.0.0.1 is contacted.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

constexpr int kMaxSeconds = 120;
constexpr int kMaxConnections = 256;
constexpr int kMaxWritesPerConnection = 10000;

struct Options
{
    std::string mode;
    int port = 0;
    std::string ca;
    std::string path = "/api/eventos_list.php";
    int connections = 1;
    int seconds = 10;
    int per_connection = 100;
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
        else if (key == "--per-connection")
            options.per_connection = std::clamp(std::stoi(value), 1, kMaxWritesPerConnection);
    }
    return options;
}

std::unique_ptr<httplib::SSLClient> connect(const Options &options)
{
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", options.port);
    client->set_ca_cert_path(options.ca);
    client->enable_server_certificate_verification(true);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);
    client->set_read_timeout(30, 0);
    return client;
}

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
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(options.connections));
    std::atomic<long> failures{0};
    std::atomic<long> bytes{0};
    const auto deadline = Clock::now() + std::chrono::seconds(options.seconds);
    const auto started = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < options.connections; ++c) {
        threads.emplace_back([&, c] {
            auto client = connect(options);
            auto &mine = latencies[static_cast<std::size_t>(c)];
            while (Clock::now() < deadline) {
                const auto before = Clock::now();
                const auto reply = client->Get(options.path);
                if (!reply || reply->status != 200) {
                    ++failures;
                    continue;
                }
                bytes += static_cast<long>(reply->body.size());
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
    std::cout << "read " << options.path << " connections=" << options.connections
              << " requests=" << all.size() << " req/s=" << static_cast<long>(count / elapsed)
              << " p50_ms=" << percentile(all, 0.5) << " p99_ms=" << percentile(all, 0.99)
              << " body_bytes=" << (all.empty() ? 0 : bytes / static_cast<long>(all.size()))
              << " failures=" << failures << '\n';
    return failures == 0 ? 0 : 1;
}

std::string login(const Options &options)
{
    const char *email = std::getenv("ZEFA_BENCH_EMAIL");
    const char *password = std::getenv("ZEFA_BENCH_PASSWORD");
    if (!email || !password)
        throw std::runtime_error("set ZEFA_BENCH_EMAIL and ZEFA_BENCH_PASSWORD");
    const auto reply = connect(options)->Post(
        "/api/admin_login.php", Json{{"email", email}, {"password", password}}.dump(), "application/json");
    if (!reply || reply->status != 200)
        throw std::runtime_error("login failed");
    return Json::parse(reply->body)["token"].get<std::string>();
}

int run_writes(const Options &options)
{
    const std::string token = login(options);
    const std::string run_id = std::to_string(Clock::now().time_since_epoch().count());
    std::atomic<long> accepted{0};
    std::atomic<long> refused{0};
    const auto started = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < options.connections; ++c) {
        threads.emplace_back([&, c] {
            auto client = connect(options);
            const httplib::Headers headers{{"Authorization", "Bearer " + token}, {"X-Auth-Token", token}};
            for (int i = 0; i < options.per_connection; ++i) {
                const std::string tag = run_id + "-" + std::to_string(c) + "-" + std::to_string(i);
                const Json body{
                    {"nombre", "bench " + tag}, {"fecha", "2031-01-01"}, {"lugar", "lugar " + tag}};
                const auto reply =
                    client->Post("/api/eventos_create.php", headers, body.dump(), "application/json");
                (reply && reply->status == 200 ? accepted : refused)++;
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();

    const auto list = connect(options)->Get("/api/eventos_list.php");
    if (!list || list->status != 200)
        throw std::runtime_error("cannot read the list back");
    std::map<std::string, int> seen;
    long altered = 0;
    const Json listed = Json::parse(list->body);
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
              << " accepted=" << accepted << " refused=" << refused << " lost=" << lost
              << " repeated=" << repeated << " altered=" << altered << '\n';
    return lost == 0 && repeated == 0 && altered == 0 && refused == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);
    if (options.port <= 0 || options.ca.empty() || (options.mode != "read" && options.mode != "write")) {
        std::cerr
            << "usage: zefa-bench read|write --port P --ca FILE [--path P] [--connections N] [--seconds S] "
               "[--per-connection M]\n";
        return 2;
    }
    try {
        return options.mode == "read" ? run_reads(options) : run_writes(options);
    } catch (const std::exception &error) {
        std::cerr << "zefa-bench: " << error.what() << '\n';
        return 1;
    }
}
