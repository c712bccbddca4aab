#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include "auth/shared_state.h"
#include "store/db.h"

namespace zefa {

/// The shared state of server processes that share one PostgreSQL database, kept in its tables
/// (login_failures, session_unlocks, idempotency_answers) so that every process counts the same
/// failures, honours the same master-check marks and answers a repeated write once.
class PgSharedState final : public SharedState
{
public:
    PgSharedState(db::Pool &pool, const ThrottlePolicies &policies,
                  std::chrono::seconds unlock_lifetime = std::chrono::minutes(15),
                  IdempotencyStore::Policy idempotency = {});

    std::optional<std::chrono::seconds> blocked_for(Throttle which, const std::string &key, TimePoint now) override;
    void record_failure(Throttle which, const std::string &key, TimePoint now) override;
    std::optional<std::chrono::seconds> count_attempt(Throttle which, const std::string &key, TimePoint now) override;
    void forgive(Throttle which, const std::string &key) override;
    void record_success(Throttle which, const std::string &key) override;

    void unlock(const std::string &session_key, TimePoint now) override;
    bool use_unlock(const std::string &session_key, TimePoint now) override;
    void forget_unlock(const std::string &session_key) override;

    IdempotencyStore::Claim claim(const ScopedKey &key, const std::string &fingerprint, TimePoint now) override;
    void complete(const ScopedKey &key, const IdempotencyStore::Answer &answer, TimePoint now) override;
    void abandon(const ScopedKey &key) override;

private:
    [[nodiscard]] const LoginThrottle::Policy &policy(Throttle which) const;
    /// Now and then (once a minute per process) the rows nobody will read again go.
    void tidy(db::Database &db, std::int64_t now);

    db::Pool &m_pool;
    const ThrottlePolicies m_policies;
    const std::chrono::seconds m_unlock_lifetime;
    const IdempotencyStore::Policy m_idempotency;
    std::atomic<std::int64_t> m_next_tidy{0};
};

} // namespace zefa
