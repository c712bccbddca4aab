/*
 * Drops kept lists when PostgreSQL notifies that their tables changed, and lets a writer wait
 * until its own change was heard. run() keeps a connection up on its own thread; listen_on() polls
 * the socket and passes payloads to heard(), which takes them as echoes or as a mask of kinds to
 * drop. settle(), called on a writer's thread, sends a numbered echo and waits on m_echoed until
 * heard() records it. Once the constructor has started the thread, m_deaf is touched by that
 * thread alone, so it needs no lock.
 */
#include "store/list_notices.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>

#include "auth/passwords.h"
#include "store/pg_db.h"

namespace zefa {

namespace {

constexpr auto kPollMs = 200;
constexpr auto kPingEvery = std::chrono::seconds(2);
constexpr auto kRetryEvery = std::chrono::seconds(1);
constexpr auto kSettleWait = std::chrono::seconds(1);

} // namespace

ListNotices::ListNotices(db::Location location, ListCache &lists)
    : m_location(std::move(location)), m_lists(lists), m_origin(random_hex(8))
{
    // Must come before the thread, which resets m_deaf: nothing may be kept until LISTEN is in
    // force.
    m_deaf.emplace(m_lists, ListSet::all());
    m_thread = std::thread([this] { run(); });
}

ListNotices::~ListNotices()
{
    m_stopping = true;
    m_thread.join();
}

void ListNotices::run()
{
    bool reported = false;
    while (!m_stopping) {
        try {
            const auto db = db::connect(m_location);
            listen_on(*db);
            reported = false;
        } catch (const std::exception &error) {
            if (!reported)
                std::cerr << "zefa-server: list notices: " << error.what() << " (retrying)\n";
            reported = true;
        }
        // Cleared ahead of notify_all() below, so that settle() callers woken there find their
        // wait over.
        m_listening = false;
        if (!m_deaf && !m_stopping) {
            std::cerr << "zefa-server: list notices lost; kept lists dropped until heard again\n";
            m_deaf.emplace(m_lists, ListSet::all());
        }
        m_echoed.notify_all();
        // Five steps of 200 ms make up the second, so a stop is noticed between steps.
        for (auto waited = std::chrono::milliseconds(0); !m_stopping && waited < kRetryEvery;
             waited += std::chrono::milliseconds(kPollMs))
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

void ListNotices::listen_on(db::Database &db)
{
    auto &pg = dynamic_cast<db::PgDatabase &>(db);
    pg.exec(std::string("LISTEN ") + kChannel);
    // Heard from now on: lists read from here may be kept again.
    m_deaf.reset();
    m_listening = true;
    auto last_ping = std::chrono::steady_clock::now();
    while (!m_stopping) {
        pollfd watch{PQsocket(pg.handle()), POLLIN, 0};
        if (::poll(&watch, 1, kPollMs) < 0 && errno != EINTR)
            return;
        if (!PQconsumeInput(pg.handle()) || PQstatus(pg.handle()) != CONNECTION_OK)
            return;
        while (PGnotify *notice = PQnotifies(pg.handle())) {
            heard(notice->extra);
            PQfreemem(notice);
        }
        if (std::chrono::steady_clock::now() - last_ping >= kPingEvery) {
            // A server that went away without closing the connection shows here.
            pg.exec("SELECT 1");
            last_ping = std::chrono::steady_clock::now();
        }
    }
}

void ListNotices::heard(const char *payload)
{
    const std::string_view text(payload);
    if (text.starts_with("echo ")) {
        const std::string_view rest = text.substr(5);
        const auto space = rest.find(' ');
        if (space == std::string_view::npos || rest.substr(0, space) != m_origin)
            return;
        // For "echo ab12 7", rest is "ab12 7", space is 4 and number becomes 7.
        std::uint64_t number = 0;
        std::from_chars(rest.data() + space + 1, rest.data() + rest.size(), number);
        {
            const std::lock_guard lock(m_mutex);
            m_heard_echoes.insert(number);
            // An echo whose settle() has timed out is not erased there. The set is ordered, so the
            // lowest numbers, the oldest, go first.
            while (m_heard_echoes.size() > 1000)
                m_heard_echoes.erase(m_heard_echoes.begin());
        }
        m_echoed.notify_all();
        return;
    }
    unsigned bits = 0;
    // Payload "5" is binary 101, bits 0 and 2: Eventos and Fotos are dropped.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), bits);
    // Anything else is not ours to read: dropping everything is never wrong.
    m_lists.drop(ec == std::errc() && end == text.data() + text.size() ? ListSet::from_bits(bits) : ListSet::all());
}

void ListNotices::settle(db::Database &db)
{
    if (!m_listening)
        return;
    const std::uint64_t number = ++m_next_echo;
    // Notices reach every listener in commit order: once this one is back, so are the write's.
    db.prepare("SELECT pg_notify(?1, ?2)")
        .bind_all(kChannel, "echo " + m_origin + " " + std::to_string(number))
        .run();
    std::unique_lock lock(m_mutex);
    // The condition is tested before sleeping, so an echo already back is not missed; erase() also
    // consumes it.
    m_echoed.wait_for(lock, kSettleWait, [&] { return m_heard_echoes.erase(number) > 0 || !m_listening; });
}

} // namespace zefa
