#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace zefa {

/// The first answers of writes sent with an Idempotency-Key, kept for a day (and within a
/// bounded number of keys) so that a repeated write is answered again instead of done again.
/// Keys are scoped by the caller: the store only sees digests of method, path, identity and key.
class IdempotencyStore
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    struct Policy
    {
        std::chrono::seconds keep{24 * 60 * 60};
        std::size_t max_keys = 20000;
        /// Answers larger than this are not kept (writes answer a few hundred bytes).
        std::size_t max_answer_bytes = 64 * 1024;
        /// How long a repeat waits for the first request that is still running.
        std::chrono::milliseconds wait_for_first{30'000};
    };

    struct Answer
    {
        int status = 0;
        std::string content_type;
        std::string body;
    };

    enum class Outcome {
        Fresh,        ///< run it, then complete() or abandon()
        Replay,       ///< the first answer is in `answer`
        Mismatch,     ///< the key was used for a different request body
        StillRunning, ///< the first request did not finish in time
        Full          ///< every kept key belongs to a request still running
    };

    struct Claim
    {
        Outcome outcome = Outcome::Fresh;
        std::optional<Answer> answer;
    };

    IdempotencyStore() = default;
    explicit IdempotencyStore(Policy policy) : m_policy(policy) {}

    /// Claims the scoped key for a request whose body has the given fingerprint. Blocks while a
    /// request with the same key runs, up to the policy's wait.
    [[nodiscard]] Claim claim(const std::string &scoped_key, const std::string &fingerprint, TimePoint now);
    /// Keeps the answer of a claimed key, or forgets the key when the answer is not one to repeat
    /// (the write may succeed when tried again: server faults, busy, throttled, not signed in).
    void complete(const std::string &scoped_key, const Answer &answer, TimePoint now);
    /// Forgets a claimed key whose request ended without an answer.
    void abandon(const std::string &scoped_key);

    [[nodiscard]] static bool worth_keeping(int status);

private:
    struct Entry
    {
        std::string fingerprint;
        TimePoint created;
        bool done = false;
        Answer answer;
    };
    void forget_expired(TimePoint now);
    [[nodiscard]] bool make_room();

    Policy m_policy;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::unordered_map<std::string, Entry> m_entries;
    std::deque<std::pair<TimePoint, std::string>> m_order; ///< claims, oldest first
};

} // namespace zefa
