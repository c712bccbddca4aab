#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "auth/login_throttle.h"
#include "auth/session_unlocks.h"
#include "store/idempotency_store.h"

namespace zefa {

/// The failed-password counters: per client address (tight) and per account (looser, since
/// anyone who knows an address can add to it).
struct ThrottlePolicies
{
    LoginThrottle::Policy per_address{};
    LoginThrottle::Policy per_account{10, std::chrono::minutes(15), std::chrono::minutes(15)};
};

enum class Throttle { Address, Account };

/// A write's Idempotency-Key as the server keeps it: the digest of the caller's scope and key
/// (what identifies the answer) and a second digest of the same (what the kept answer is sealed
/// with where it is stored outside this process, so only a caller who knows the key can read it).
struct ScopedKey
{
    std::string id;
    std::string seal;
};

/// What the requests of every server process must agree on: the failed-password counters, the
/// sessions that passed the master check, and the answers kept for repeated writes. One process
/// (SQLite) keeps them in memory; processes sharing a PostgreSQL database keep them there.
class SharedState
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~SharedState() = default;

    // Failed passwords (see LoginThrottle).
    [[nodiscard]] virtual std::optional<std::chrono::seconds> blocked_for(Throttle which, const std::string &key,
                                                                          TimePoint now) = 0;
    virtual void record_failure(Throttle which, const std::string &key, TimePoint now) = 0;
    /// Counts an attempt as a failure unless `key` is blocked (then the wait, and nothing counted). A
    /// store shared by several threads or processes does both in one step, so that of parallel
    /// attempts no more are let through than the policy allows.
    [[nodiscard]] virtual std::optional<std::chrono::seconds> count_attempt(Throttle which, const std::string &key,
                                                                            TimePoint now)
    {
        if (auto wait = blocked_for(which, key, now))
            return wait;
        record_failure(which, key, now);
        return std::nullopt;
    }
    virtual void forgive(Throttle which, const std::string &key) = 0;
    virtual void record_success(Throttle which, const std::string &key) = 0;

    // Master-check marks (see SessionUnlocks).
    virtual void unlock(const std::string &session_key, TimePoint now) = 0;
    [[nodiscard]] virtual bool use_unlock(const std::string &session_key, TimePoint now) = 0;
    /// Drops the session's mark (the session ended).
    virtual void forget_unlock(const std::string &session_key) = 0;

    // Answers of keyed writes (see IdempotencyStore).
    [[nodiscard]] virtual IdempotencyStore::Claim claim(const ScopedKey &key, const std::string &fingerprint,
                                                        TimePoint now) = 0;
    virtual void complete(const ScopedKey &key, const IdempotencyStore::Answer &answer, TimePoint now) = 0;
    virtual void abandon(const ScopedKey &key) = 0;
};

/// The shared state of a server that runs alone: in this process's memory.
class MemoryState final : public SharedState
{
public:
    explicit MemoryState(const ThrottlePolicies &policies)
        : m_address(policies.per_address), m_account(policies.per_account)
    {}

    std::optional<std::chrono::seconds> blocked_for(Throttle which, const std::string &key, TimePoint now) override
    {
        return throttle(which).blocked_for(key, now);
    }
    void record_failure(Throttle which, const std::string &key, TimePoint now) override
    {
        throttle(which).record_failure(key, now);
    }
    void forgive(Throttle which, const std::string &key) override { throttle(which).forgive(key); }
    void record_success(Throttle which, const std::string &key) override { throttle(which).record_success(key); }

    void unlock(const std::string &session_key, TimePoint now) override { m_unlocks.unlock(session_key, now); }
    bool use_unlock(const std::string &session_key, TimePoint now) override
    {
        return m_unlocks.use(session_key, now);
    }
    void forget_unlock(const std::string &session_key) override { m_unlocks.forget(session_key); }

    IdempotencyStore::Claim claim(const ScopedKey &key, const std::string &fingerprint, TimePoint now) override
    {
        return m_idempotency.claim(key.id, fingerprint, now);
    }
    void complete(const ScopedKey &key, const IdempotencyStore::Answer &answer, TimePoint now) override
    {
        m_idempotency.complete(key.id, answer, now);
    }
    void abandon(const ScopedKey &key) override { m_idempotency.abandon(key.id); }

private:
    LoginThrottle &throttle(Throttle which) { return which == Throttle::Address ? m_address : m_account; }

    LoginThrottle m_address;
    LoginThrottle m_account;
    SessionUnlocks m_unlocks;
    IdempotencyStore m_idempotency;
};

} // namespace zefa
