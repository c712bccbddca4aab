/*
 * Keeps finished list bodies in memory by kind and key, within a byte budget, and keeps out bodies
 * that a write may have made stale. A reader calls find, builds the body itself on a miss and
 * passes the same Lookup to keep. A Writing object brackets a write through begin_write and
 * end_write, which raise the generation and empty the shelves concerned.
 */
#include "list_cache.h"

namespace zefa {

namespace {

constexpr ListKind kAllKinds[] = {ListKind::Eventos, ListKind::Orquideas, ListKind::Fotos, ListKind::Posts,
                                  ListKind::Admins};

} // namespace

ListCache::Writing::Writing(ListCache &cache, ListSet kinds) : m_cache(cache), m_kinds(kinds)
{
    m_cache.begin_write(m_kinds);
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
    }
    return lookup;
}

void ListCache::keep(ListKind kind, const std::string &key, const Lookup &lookup, Body body, Body gzip)
{
    if (!body || !lookup.keepable)
        return;
    const Kept fresh{std::move(body), std::move(gzip)};
    // Refused up front, since making room for it would empty every shelf in vain.
    if (fresh.bytes() > m_budget)
        return;
    const std::lock_guard lock(m_mutex);
    Shelf &target = shelf(kind);
    // If find saw generation 4 and a write has since begun and ended, the generation is 6 and the
    // body is refused, although writers is back at 0.
    if (target.writers > 0 || target.generation != lookup.generation)
        return;
    if (m_bytes + fresh.bytes() > m_budget) {
        // Rare (many large lists): start over rather than track ages.
        for (Shelf &each : m_shelves)
            clear(each);
    }
    const auto [it, added] = target.bodies.try_emplace(key, fresh);
    // Another reader kept the same key first: its bytes are taken off before the replacement is
    // counted.
    if (!added) {
        m_bytes -= it->second.bytes();
        it->second = fresh;
    }
    m_bytes += fresh.bytes();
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

// The caller must hold m_mutex.
void ListCache::clear(Shelf &shelf)
{
    for (const auto &[key, kept] : shelf.bodies)
        m_bytes -= kept.bytes();
    shelf.bodies.clear();
}

void ListCache::begin_write(ListSet kinds)
{
    const std::lock_guard lock(m_mutex);
    for (const ListKind kind : kAllKinds) {
        if (!kinds.contains(kind))
            continue;
        Shelf &target = shelf(kind);
        // A count and not a flag, so that with overlapping writes the first to end does not reopen
        // the shelf.
        ++target.writers;
        ++target.generation;
        clear(target);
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
    }
}

} // namespace zefa
