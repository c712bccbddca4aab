#include "store/list_cache.h"

namespace zefa {

namespace {

constexpr ListKind kAllKinds[] = {ListKind::Eventos, ListKind::Orquideas, ListKind::Fotos, ListKind::Posts,
                                  ListKind::Admins};

} // namespace

ListFill::~ListFill()
{
    end(Outcome{});
}

void ListFill::finish(Body body, Body gzip)
{
    end(Outcome{std::move(body), std::move(gzip), std::nullopt});
}

void ListFill::finish(const Response &answer)
{
    end(Outcome{nullptr, nullptr, answer});
}

void ListFill::end(Outcome outcome)
{
    std::vector<Waiter> waiters;
    {
        const std::lock_guard lock(m_cache.m_mutex);
        if (m_finished)
            return;
        m_finished = true;
        waiters.swap(m_waiters);
        ListCache::Shelf &target = m_cache.shelf(m_kind);
        if (const auto it = target.fills.find(m_key); it != target.fills.end() && it->second.fill == this)
            target.fills.erase(it);
        if (outcome.body) {
            ++m_cache.m_built;
            m_cache.store(target, m_key, m_generation,
                          ListCache::Kept{outcome.body, outcome.gzip, m_source, m_for_reader || !waiters.empty()});
        }
    }
    // Outside the lock: a waiter may read the cache again.
    for (const Waiter &waiter : waiters)
        waiter(outcome);
}

ListCache::Writing::Writing(ListCache &cache, ListSet kinds) : m_cache(cache), m_kinds(kinds)
{
    m_cache.begin_write(m_kinds, &m_dropped);
}

ListCache::Writing::~Writing()
{
    m_cache.end_write(m_kinds);
}

ListCache::Lookup ListCache::find(ListKind kind, const std::string &key) const
{
    const std::lock_guard lock(m_mutex);
    const Shelf &kept = shelf(kind);
    Lookup lookup;
    lookup.generation = kept.generation;
    lookup.keepable = kept.writers == 0;
    if (!lookup.keepable)
        return lookup;
    if (const auto it = kept.bodies.find(key); it != kept.bodies.end()) {
        lookup.body = it->second.body;
        lookup.gzip = it->second.gzip;
        it->second.read = true;
    }
    return lookup;
}

void ListCache::keep(ListKind kind, const std::string &key, const Lookup &lookup, Body body, Body gzip)
{
    const std::lock_guard lock(m_mutex);
    if (!body)
        return;
    ++m_built;
    if (lookup.keepable)
        store(shelf(kind), key, lookup.generation, Kept{std::move(body), std::move(gzip), {}, true});
}

void ListCache::store(Shelf &target, const std::string &key, std::uint64_t generation, const Kept &fresh)
{
    if (fresh.bytes() > m_budget || target.writers > 0 || target.generation != generation)
        return;
    if (m_bytes + fresh.bytes() > m_budget) {
        // Rare (many large lists): start over rather than track ages.
        for (Shelf &each : m_shelves)
            clear(each);
    }
    const auto [it, added] = target.bodies.try_emplace(key, fresh);
    if (!added) {
        m_bytes -= it->second.bytes();
        it->second = fresh;
    }
    m_bytes += fresh.bytes();
}

ListCache::Joined ListCache::join(ListKind kind, const std::string &key, ListFill::Waiter waiter,
                                  std::string source)
{
    // Outlives the lock: if the filler lets go of its fill meanwhile, this is the last owner, and
    // the fill ends (taking the lock) when it goes.
    std::shared_ptr<ListFill> running;
    const std::lock_guard lock(m_mutex);
    Shelf &target = shelf(kind);
    Joined joined;
    // While a write runs nothing is kept, but the reads of that time still share one fill: it
    // is never kept, and the write's end detaches it from the reads after it.
    if (const auto it = target.bodies.find(key); target.writers == 0 && it != target.bodies.end()) {
        joined.body = it->second.body;
        joined.gzip = it->second.gzip;
        it->second.read = true;
        return joined;
    }
    Filling &filling = target.fills[key];
    // An entry whose fill is being destroyed (its owner gone) is replaced; that fill then finds
    // itself no longer on the shelf.
    running = filling.owner.lock();
    if (running) {
        running->m_waiters.push_back(std::move(waiter));
        joined.waiting = true;
        return joined;
    }
    joined.fill = std::make_shared<ListFill>(*this, kind, key, target.generation, std::move(source), true);
    filling = Filling{joined.fill.get(), joined.fill};
    return joined;
}

std::shared_ptr<ListFill> ListCache::refill(const Dropped &dropped)
{
    const std::lock_guard lock(m_mutex);
    Shelf &target = shelf(dropped.kind);
    if (target.writers > 0 || target.bodies.contains(dropped.key))
        return nullptr;
    Filling &filling = target.fills[dropped.key];
    if (!filling.owner.expired())
        return nullptr;
    auto fill =
        std::make_shared<ListFill>(*this, dropped.kind, dropped.key, target.generation, dropped.source, false);
    filling = Filling{fill.get(), fill};
    return fill;
}

void ListCache::drop(ListSet kinds)
{
    begin_write(kinds, nullptr);
    end_write(kinds);
}

bool ListCache::holds(ListKind kind, const std::string &key) const
{
    const std::lock_guard lock(m_mutex);
    return shelf(kind).bodies.contains(key);
}

std::size_t ListCache::bytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_bytes;
}

std::uint64_t ListCache::built() const
{
    const std::lock_guard lock(m_mutex);
    return m_built;
}

void ListCache::clear(Shelf &shelf)
{
    for (const auto &[key, kept] : shelf.bodies)
        m_bytes -= kept.bytes();
    shelf.bodies.clear();
}

void ListCache::begin_write(ListSet kinds, std::vector<Dropped> *dropped)
{
    const std::lock_guard lock(m_mutex);
    for (const ListKind kind : kAllKinds) {
        if (!kinds.contains(kind))
            continue;
        Shelf &target = shelf(kind);
        if (dropped) {
            for (const auto &[key, kept] : target.bodies) {
                if (kept.read && !kept.source.empty())
                    dropped->push_back(Dropped{kind, key, kept.source});
            }
        }
        ++target.writers;
        ++target.generation;
        clear(target);
        // Reads from now on must not get what a fill begun earlier reads.
        target.fills.clear();
    }
}

void ListCache::end_write(ListSet kinds)
{
    const std::lock_guard lock(m_mutex);
    for (const ListKind kind : kAllKinds) {
        if (!kinds.contains(kind))
            continue;
        Shelf &target = shelf(kind);
        --target.writers;
        ++target.generation;
        clear(target);
        // A fill begun while the write ran may have read before it: reads from now on start anew.
        target.fills.clear();
    }
}

} // namespace zefa
