#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "http/response.h"

namespace zefa {

/// The lists whose answers are kept: each kind is the set of answers one table (or join)
/// feeds, dropped whole by any write that can change that table.
enum class ListKind : std::uint8_t { Eventos, Orquideas, Fotos, Posts, Admins };
inline constexpr std::size_t kListKindCount = 5;

/// A set of list kinds, for what a write can change.
class ListSet
{
public:
    constexpr ListSet() = default;
    constexpr ListSet(std::initializer_list<ListKind> kinds)
    {
        for (const ListKind kind : kinds)
            m_bits |= bit(kind);
    }
    static constexpr ListSet all() { return ListSet(static_cast<std::uint8_t>((1U << kListKindCount) - 1)); }

    /// The set from its bits (one per kind, in the enumeration's order); other bits are ignored.
    static constexpr ListSet from_bits(unsigned bits) { return ListSet(static_cast<std::uint8_t>(bits & all().m_bits)); }
    [[nodiscard]] constexpr unsigned bits() const { return m_bits; }

    [[nodiscard]] constexpr bool contains(ListKind kind) const { return (m_bits & bit(kind)) != 0; }
    [[nodiscard]] constexpr bool empty() const { return m_bits == 0; }
    constexpr bool operator==(const ListSet &) const = default;

private:
    constexpr explicit ListSet(std::uint8_t bits) : m_bits(bits) {}
    static constexpr std::uint8_t bit(ListKind kind)
    {
        return static_cast<std::uint8_t>(1U << static_cast<unsigned>(kind));
    }

    std::uint8_t m_bits = 0;
};

class ListCache;

/// One answer of a list being built from the database, which other reads of the same list wait
/// for instead of building it again. It ends once: with the built answer, with another answer
/// the reader got instead (a refusal), or, when it is dropped unfinished, by telling the waiters
/// to read for themselves.
class ListFill
{
public:
    using Body = std::shared_ptr<const std::string>;

    /// How a fill ended, for one waiter: `body` (and `gzip`) when it was built, else `answer`
    /// when the reader was answered otherwise; neither: read again.
    struct Outcome
    {
        Body body;
        Body gzip;
        std::optional<Response> answer;
    };
    using Waiter = std::function<void(const Outcome &)>;

    ListFill(ListCache &cache, ListKind kind, std::string key, std::uint64_t generation, std::string source,
             bool for_reader)
        : m_cache(cache), m_kind(kind), m_key(std::move(key)), m_generation(generation), m_source(std::move(source)),
          m_for_reader(for_reader)
    {}
    ~ListFill();
    ListFill(const ListFill &) = delete;
    ListFill &operator=(const ListFill &) = delete;

    [[nodiscard]] ListKind kind() const { return m_kind; }
    [[nodiscard]] const std::string &key() const { return m_key; }
    /// How to ask for this answer again (the request target that reads it), or empty.
    [[nodiscard]] const std::string &source() const { return m_source; }

    /// Hands the built answer to every waiter and keeps it, unless a write to its kind started
    /// since the fill began.
    void finish(Body body, Body gzip);
    /// Hands another answer (a refusal) to every waiter; nothing is kept.
    void finish(const Response &answer);

private:
    friend class ListCache;
    void end(Outcome outcome);

    ListCache &m_cache;
    const ListKind m_kind;
    const std::string m_key;
    const std::uint64_t m_generation;
    const std::string m_source;
    /// Made for a read (not ahead of one): its answer counts as read.
    const bool m_for_reader;
    // Guarded by the cache's mutex.
    std::vector<Waiter> m_waiters;
    bool m_finished = false;
};

/// Serialised answers of the list endpoints, kept in memory and shared, never copied, by every
/// request that sends them. Each answer is kept as it is and, beside it, gzip-coded (when coding
/// pays off); the two come and go together.
///
/// A write marks the kinds it can change for as long as it runs: the kept answers are dropped
/// when it starts, none of those kinds is answered from memory or kept while it runs, and an
/// answer read before or during it is never kept afterwards (each kind has a generation that
/// every start and end of a write moves on). So an answer sent from memory always equals what
/// the database holds, and a read that starts after a write has answered sees that write.
///
/// A read that finds nothing kept either starts the one fill of that answer or waits for the
/// fill under way. The start and the end of a write detach the fills of its kinds: their
/// waiters (who asked before that moment) still get them, but they are not kept, and reads
/// after that moment start a new one. So the reads that come while a write runs share one fill
/// too, never kept, and never handed to a read that comes after the write.
///
/// A write tells which of the answers it dropped had been read since they were kept: the ones
/// worth building again at once (refill()), so that the reads right after it join a build under
/// way instead of each waiting from the start. An answer built that way and never read is not
/// named again, so a run of writes with no reads between them builds nothing.
class ListCache
{
public:
    using Body = std::shared_ptr<const std::string>;

    /// What a read that may wait found: the kept answer, or the fill it must make (and finish),
    /// or that it waits (its waiter will be called once).
    struct Joined
    {
        Body body;
        Body gzip;
        std::shared_ptr<ListFill> fill;
        bool waiting = false;
    };

    /// What a lookup found: the kept body, or the ticket to keep the one about to be read.
    struct Lookup
    {
        Body body;
        Body gzip; ///< the same answer gzip-coded, when kept
        std::uint64_t generation = 0;
        bool keepable = false; ///< false while a write to this kind runs
    };

    /// A kept answer a write dropped that had been read: how to ask for it again.
    struct Dropped
    {
        ListKind kind;
        std::string key;
        std::string source;
    };

    /// Marks kinds as being written for its lifetime.
    class Writing
    {
    public:
        Writing(ListCache &cache, ListSet kinds);
        ~Writing();
        Writing(const Writing &) = delete;
        Writing &operator=(const Writing &) = delete;

        /// The kept answers with a source that this write dropped when it began and that had
        /// been read since they were kept.
        [[nodiscard]] const std::vector<Dropped> &dropped() const { return m_dropped; }

    private:
        ListCache &m_cache;
        ListSet m_kinds;
        std::vector<Dropped> m_dropped;
    };

    /// Kept answers together hold at most this many bytes (a larger one is sent, not kept).
    explicit ListCache(std::size_t byte_budget = std::size_t{128} * 1024 * 1024) : m_budget(byte_budget) {}

    [[nodiscard]] Lookup find(ListKind kind, const std::string &key) const;
    /// Keeps a body read after `lookup`, with its gzip-coded form if any, unless a write to its
    /// kind started since.
    void keep(ListKind kind, const std::string &key, const Lookup &lookup, Body body, Body gzip = nullptr);

    /// The kept answer, else the fill under way (then `waiter` is kept and called once when it
    /// ends, from the thread that ends it), else a new fill for the caller to make. `source` is
    /// how to ask for the answer again (see Writing::dropped()).
    [[nodiscard]] Joined join(ListKind kind, const std::string &key, ListFill::Waiter waiter,
                              std::string source = {});
    /// A fill for the caller to make ahead of any read, for an answer a write dropped; none when
    /// the answer is kept or being built already, or a write to its kind is running (nothing
    /// built then would be kept).
    [[nodiscard]] std::shared_ptr<ListFill> refill(const Dropped &dropped);

    /// Drops the kept answers of these kinds, as a write to them that just ended would: for a
    /// write that another process made.
    void drop(ListSet kinds);

    [[nodiscard]] bool holds(ListKind kind, const std::string &key) const;
    [[nodiscard]] std::size_t bytes() const;
    /// How many answers were built from the database and offered to be kept.
    [[nodiscard]] std::uint64_t built() const;

private:
    friend class ListFill;
    struct Kept
    {
        Body body;
        Body gzip;
        std::string source;
        /// Handed to a read since it was kept (guarded by m_mutex).
        mutable bool read = false;
        [[nodiscard]] std::size_t bytes() const { return body->size() + (gzip ? gzip->size() : 0); }
    };
    /// A fill under way, known by address: it leaves the shelf when it ends or a write starts.
    struct Filling
    {
        ListFill *fill = nullptr;
        std::weak_ptr<ListFill> owner;
    };
    struct Shelf
    {
        std::unordered_map<std::string, Kept> bodies;
        std::unordered_map<std::string, Filling> fills;
        std::uint64_t generation = 0;
        int writers = 0;
    };

    /// Keeps `fresh` when no write to its kind started since `generation`. Holds m_mutex.
    void store(Shelf &target, const std::string &key, std::uint64_t generation, const Kept &fresh);
    /// Drops the kinds' answers; those worth building again are added to `dropped`, if given.
    void begin_write(ListSet kinds, std::vector<Dropped> *dropped);
    void end_write(ListSet kinds);
    void clear(Shelf &shelf);
    Shelf &shelf(ListKind kind) { return m_shelves[static_cast<std::size_t>(kind)]; }
    [[nodiscard]] const Shelf &shelf(ListKind kind) const
    {
        return m_shelves[static_cast<std::size_t>(kind)];
    }

    const std::size_t m_budget;
    mutable std::mutex m_mutex;
    std::array<Shelf, kListKindCount> m_shelves;
    std::size_t m_bytes = 0;
    std::uint64_t m_built = 0;
};

} // namespace zefa
