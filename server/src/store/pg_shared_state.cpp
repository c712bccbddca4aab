/*
 * Keeps login failures, session unlocks and answers to repeated requests as database rows, and
 * settles races between processes by single SQL statements whose row locks and change counts
 * decide who wins. Each call borrows pooled connections and takes the time from its caller, stored
 * as whole Unix seconds. For a repeated request claim() comes first, and whoever gets Fresh ends
 * it with complete() or abandon(). The calls that add rows also start the tidying that deletes old
 * ones, at most once a minute.
 */
#include "store/pg_shared_state.h"

#include <sodium.h>

#include <algorithm>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "auth/passwords.h"

namespace zefa {

namespace {

using std::chrono::seconds;

// Fractions of a second are cut, so 100.9 becomes 100.
std::int64_t unix_time(SharedState::TimePoint time)
{
    return std::chrono::duration_cast<seconds>(time.time_since_epoch()).count();
}

/// Address and account counters live side by side in one table.
std::string throttle_key(Throttle which, const std::string &key)
{
    // The prefix keeps an address and an account with the same text in separate rows.
    return (which == Throttle::Address ? "address|" : "account|") + key;
}

std::string to_hex(const unsigned char *bytes, std::size_t size)
{
    // sodium_bin2hex also writes a closing zero: 2 bytes need 5 characters, of which 4 are kept.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

// Text that libsodium refuses as hex gives an empty list, which unseal() turns away by its size
// checks.
std::vector<unsigned char> from_hex(std::string_view hex)
{
    std::vector<unsigned char> bytes(hex.size() / 2);
    std::size_t length = 0;
    if (sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length, nullptr) != 0)
        return {};
    bytes.resize(length);
    return bytes;
}

/// The kept answer, sealed with the key's second digest: the database holds answers (a login's
/// token among them) that only a caller who knows the Idempotency-Key can open.
std::string seal(const std::string &seal_key, const IdempotencyStore::Answer &answer)
{
    const std::vector<unsigned char> key = from_hex(seal_key);
    const std::string plain =
        nlohmann::json{{"status", answer.status}, {"content_type", answer.content_type}, {"body", answer.body}}.dump();
    // The box is the nonce, then the authentication tag and the encrypted text. 100 characters of
    // JSON make 24 + 16 + 100 = 140 bytes, stored as 280 hex digits.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    // Each sealing needs a fresh nonce, since using one twice with the same key would give away
    // the contents. It is no secret and goes in front, where unseal() finds it.
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.data()), plain.size(), box.data(),
                          key.data());
    return to_hex(box.data(), box.size());
}

std::optional<IdempotencyStore::Answer> unseal(const std::string &seal_key, std::string_view sealed)
{
    const std::vector<unsigned char> key = from_hex(seal_key);
    const std::vector<unsigned char> box = from_hex(sealed);
    // These checks come before the subtraction below, which is unsigned and would wrap to a huge
    // size for a short box; the key must have its full length because libsodium reads that many
    // bytes.
    if (key.size() != crypto_secretbox_KEYBYTES || box.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;
    std::string plain(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    // Opening also verifies the tag, so a wrong key or an altered box gives no answer instead of
    // garbage.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   box.data() + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, box.data(), key.data()) != 0)
        return std::nullopt;
    // With exceptions turned off, bad JSON comes back as a discarded value.
    const auto json = nlohmann::json::parse(plain, nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return IdempotencyStore::Answer{json.value("status", 0), json.value("content_type", ""), json.value("body", "")};
}

} // namespace

// The pool is held by reference and must outlive this object. libsodium is made ready here, before
// any answer is sealed.
PgSharedState::PgSharedState(db::Pool &pool, const ThrottlePolicies &policies, seconds unlock_lifetime,
                             IdempotencyStore::Policy idempotency)
    : m_pool(pool), m_policies(policies), m_unlock_lifetime(unlock_lifetime), m_idempotency(idempotency)
{
    ensure_sodium();
}

const LoginThrottle::Policy &PgSharedState::policy(Throttle which) const
{
    return which == Throttle::Address ? m_policies.per_address : m_policies.per_account;
}

void PgSharedState::tidy(db::Database &db, std::int64_t now)
{
    // Of several threads that find the tidy due, the exchange lets one through: at 1000 it
    // replaces a due time of 940 by 1060, and the others fail because 940 is gone. The first call
    // after a start always finds it due, as the time begins at 0.
    std::int64_t due = m_next_tidy.load();
    if (now < due || !m_next_tidy.compare_exchange_strong(due, now + 60))
        return;
    // Both kinds of counter share the table, so a row stays for the longest of the four spans.
    // With windows of 600 and lockouts of 900 seconds it goes after 900; deleting at 600 would end
    // lockouts early.
    const auto longest = std::max({m_policies.per_address.window, m_policies.per_address.lockout,
                                   m_policies.per_account.window, m_policies.per_account.lockout});
    db.prepare("DELETE FROM login_failures WHERE last_failure < ?1").bind_all(now - longest.count()).run();
    db.prepare("DELETE FROM session_unlocks WHERE until <= ?1").bind_all(now).run();
    // Goes by age alone, so unfinished claims this old are removed too.
    db.prepare("DELETE FROM idempotency_answers WHERE created < ?1").bind_all(now - m_idempotency.keep.count()).run();
    // Within the bound of kept answers: the newest finished ones stay.
    db.prepare("DELETE FROM idempotency_answers WHERE done AND scoped_key IN (SELECT scoped_key FROM "
               "idempotency_answers WHERE done ORDER BY created DESC OFFSET ?1)")
        .bind_all(static_cast<std::int64_t>(m_idempotency.max_keys))
        .run();
}

std::optional<seconds> PgSharedState::blocked_for(Throttle which, const std::string &key, TimePoint now)
{
    auto lease = m_pool.acquire();
    auto stmt = lease->prepare("SELECT failures, last_failure FROM login_failures WHERE key = ?1");
    stmt.bind_all(throttle_key(which, key));
    if (!stmt.step())
        return std::nullopt;
    const LoginThrottle::Policy &rules = policy(which);
    // The lockout runs from the last failure. With a limit of 5, a lockout of 900 and the fifth
    // failure at 1000, a call at 1300 returns 600 seconds and one at 1900 returns nothing.
    const std::int64_t until = stmt.int_at(1) + rules.lockout.count();
    const std::int64_t at = unix_time(now);
    if (stmt.int_at(0) < rules.max_failures || at >= until)
        return std::nullopt;
    return seconds(until - at);
}

// The count starts again at 1 once a lockout has ended, or when a key below the limit has been
// quiet for longer than the window; otherwise it grows by one. The window runs from the last
// failure, not the first: with 600 seconds, failures at 0, 500 and 1000 make 3, and the next at
// 1700 makes 1. A failure recorded during a lockout moves last_failure and so prolongs it;
// count_attempt() leaves it alone.
void PgSharedState::record_failure(Throttle which, const std::string &key, TimePoint now)
{
    auto lease = m_pool.acquire();
    const LoginThrottle::Policy &rules = policy(which);
    const std::int64_t at = unix_time(now);
    // One statement: parallel guesses from several processes all count.
    lease
        ->prepare("INSERT INTO login_failures(key, failures, last_failure) VALUES(?1, 1, ?2) "
                  "ON CONFLICT(key) DO UPDATE SET failures = CASE "
                  "WHEN login_failures.failures >= ?3 AND ?2 >= login_failures.last_failure + ?5 THEN 1 "
                  "WHEN login_failures.failures < ?3 AND ?2 - login_failures.last_failure > ?4 THEN 1 "
                  "ELSE login_failures.failures + 1 END, last_failure = ?2")
        .bind_all(throttle_key(which, key), at, rules.max_failures, static_cast<std::int64_t>(rules.window.count()),
                  static_cast<std::int64_t>(rules.lockout.count()))
        .run();
    tidy(*lease, at);
}

// Counts the attempt in advance and returns nothing when it may go ahead, or the wait when the key
// is locked out. With a limit of 5 the fifth attempt is still counted and let through, and the
// sixth is refused. forgive() can take one count back.
std::optional<seconds> PgSharedState::count_attempt(Throttle which, const std::string &key, TimePoint now)
{
    const LoginThrottle::Policy &rules = policy(which);
    const std::int64_t at = unix_time(now);
    bool counted = false;
    {
        // The block ends this lease before blocked_for() takes its own, so one call does not hold
        // two connections at once.
        auto lease = m_pool.acquire();
        // The same count as record_failure, skipped while the key is locked out: the upsert holds the
        // row's lock, so parallel attempts from any process see each other's counts.
        auto stmt = lease->prepare(
            "INSERT INTO login_failures(key, failures, last_failure) VALUES(?1, 1, ?2) "
            "ON CONFLICT(key) DO UPDATE SET failures = CASE "
            "WHEN login_failures.failures >= ?3 AND ?2 >= login_failures.last_failure + ?5 THEN 1 "
            "WHEN login_failures.failures < ?3 AND ?2 - login_failures.last_failure > ?4 THEN 1 "
            "ELSE login_failures.failures + 1 END, last_failure = ?2 "
            "WHERE NOT (login_failures.failures >= ?3 AND ?2 < login_failures.last_failure + ?5) "
            "RETURNING failures");
        stmt.bind_all(throttle_key(which, key), at, rules.max_failures, static_cast<std::int64_t>(rules.window.count()),
                      static_cast<std::int64_t>(rules.lockout.count()));
        // The step runs the statement. RETURNING gives a row when one was inserted or updated; a
        // locked-out key fails the WHERE and gives none, so false means refused.
        counted = stmt.step();
        if (counted)
            tidy(*lease, at);
    }
    if (counted)
        return std::nullopt;
    // Locked out: the wait (at least a second, should the lockout end between the two statements).
    return blocked_for(which, key, now).value_or(seconds(1));
}

// Takes back one counted attempt: 3 becomes 2, and a count of 1 loses its row. The delete has to
// come first; after the update, a count of 2 would have become 1 and be deleted as well.
// last_failure stays as it was.
void PgSharedState::forgive(Throttle which, const std::string &key)
{
    auto lease = m_pool.acquire();
    const std::string scoped = throttle_key(which, key);
    lease->prepare("DELETE FROM login_failures WHERE key = ?1 AND failures <= 1").bind_all(scoped).run();
    lease->prepare("UPDATE login_failures SET failures = failures - 1 WHERE key = ?1").bind_all(scoped).run();
}

// Drops the whole count, and with it any lockout.
void PgSharedState::record_success(Throttle which, const std::string &key)
{
    auto lease = m_pool.acquire();
    lease->prepare("DELETE FROM login_failures WHERE key = ?1").bind_all(throttle_key(which, key)).run();
}

// Unlocking again replaces the old end, so the lifetime starts anew.
void PgSharedState::unlock(const std::string &session_key, TimePoint now)
{
    auto lease = m_pool.acquire();
    lease
        ->prepare("INSERT INTO session_unlocks(session_key, until) VALUES(?1, ?2) "
                  "ON CONFLICT(session_key) DO UPDATE SET until = excluded.until")
        .bind_all(session_key, unix_time(now + m_unlock_lifetime))
        .run();
    tidy(*lease, unix_time(now));
}

// Tests and renews the mark in one statement, and the number of changed rows tells whether it was
// still valid. Each use moves the end: with the default 15 minutes, a mark set at minute 0 and
// used at minute 10 lasts until minute 25. An expired mark matches nothing and is not revived.
bool PgSharedState::use_unlock(const std::string &session_key, TimePoint now)
{
    auto lease = m_pool.acquire();
    lease->prepare("UPDATE session_unlocks SET until = ?3 WHERE session_key = ?1 AND until > ?2")
        .bind_all(session_key, unix_time(now), unix_time(now + m_unlock_lifetime))
        .run();
    return lease->changes() > 0;
}

void PgSharedState::forget_unlock(const std::string &session_key)
{
    auto lease = m_pool.acquire();
    lease->prepare("DELETE FROM session_unlocks WHERE session_key = ?1").bind_all(session_key).run();
}

// Tries to insert the claim and, when another holds the key, looks at that row: it replays a
// finished answer, removes a stale row and tries again, or waits for the first request until the
// deadline.
IdempotencyStore::Claim PgSharedState::claim(const ScopedKey &key, const std::string &fingerprint, TimePoint now)
{
    using Outcome = IdempotencyStore::Outcome;
    // Taken once, so the ages below are judged as of the request's start, however long the loop
    // waits.
    const std::int64_t at = unix_time(now);
    // A claim left unfinished this long belongs to a process that stopped: it may be taken over.
    const std::int64_t abandoned_before =
        at - 2 * std::max<std::int64_t>(1, std::chrono::ceil<seconds>(m_idempotency.wait_for_first).count());
    const auto deadline = std::chrono::steady_clock::now() + m_idempotency.wait_for_first;
    auto lease = m_pool.acquire();
    for (;;) {
        lease
            ->prepare("INSERT INTO idempotency_answers(scoped_key, fingerprint, created) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(scoped_key) DO NOTHING")
            .bind_all(key.id, fingerprint, at)
            .run();
        // The key's uniqueness lets a single insert succeed among parallel requests, and that
        // caller is the one to run the request.
        if (lease->changes() > 0) {
            tidy(*lease, at);
            return {Outcome::Fresh, std::nullopt};
        }
        auto row = lease->prepare(
            "SELECT fingerprint, done, status, sealed, created FROM idempotency_answers WHERE scoped_key = ?1");
        row.bind_all(key.id);
        if (!row.step())
            continue; // it went meanwhile: claim it again
        const std::int64_t created = row.int_at(4);
        const bool done = row.int_at(1) != 0;
        // Either the answer has outlived its keeping time or its claim was abandoned. A wait of
        // 2.5 seconds is rounded up to 3 and doubled, so an unfinished claim older than 6 seconds
        // is given up.
        if (at - created > m_idempotency.keep.count() || (!done && created < abandoned_before)) {
            // Matching the creation time too spares a newer claim that another process may have
            // put under the same key since the row was read.
            lease->prepare("DELETE FROM idempotency_answers WHERE scoped_key = ?1 AND created = ?2")
                .bind_all(key.id, created)
                .run();
            continue;
        }
        if (done) {
            // The same key with a different request gets no answer of the earlier one.
            if (row.text_at(0) != fingerprint)
                return {Outcome::Mismatch, std::nullopt};
            if (auto answer = unseal(key.seal, row.text_at(3)))
                return {Outcome::Replay, std::move(answer)};
            // An answer that cannot be opened is reported as a mismatch rather than run a second
            // time.
            return {Outcome::Mismatch, std::nullopt};
        }
        // Tested after the row was read, so even a wait of zero looks once for a finished answer.
        if (std::chrono::steady_clock::now() >= deadline)
            return {Outcome::StillRunning, std::nullopt};
        // The first request is still running, in this process or another: ask again shortly.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void PgSharedState::complete(const ScopedKey &key, const IdempotencyStore::Answer &answer, TimePoint /*now*/)
{
    auto lease = m_pool.acquire();
    // Removing the claim lets the next request with this key run afresh, instead of repeating an
    // answer that is not kept or is too large.
    if (!IdempotencyStore::worth_keeping(answer.status) || answer.body.size() > m_idempotency.max_answer_bytes) {
        lease->prepare("DELETE FROM idempotency_answers WHERE scoped_key = ?1").bind_all(key.id).run();
        return;
    }
    // The creation time is untouched, so the keeping time runs from the claim. If the row was
    // removed meanwhile, nothing is stored.
    lease->prepare("UPDATE idempotency_answers SET done = true, status = ?2, sealed = ?3 WHERE scoped_key = ?1")
        .bind_all(key.id, answer.status, seal(key.seal, answer))
        .run();
}

void PgSharedState::abandon(const ScopedKey &key)
{
    // Only an unfinished claim is removed, so a call after complete() leaves the kept answer in
    // place.
    auto lease = m_pool.acquire();
    lease->prepare("DELETE FROM idempotency_answers WHERE scoped_key = ?1 AND NOT done").bind_all(key.id).run();
}

} // namespace zefa
