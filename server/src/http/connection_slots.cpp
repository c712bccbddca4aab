/*
 * Keeps two mutex-guarded tallies: open connections, given back by each slot's destructor, and
 * reserved bytes, which the caller must give back itself.
 */
#include "http/connection_slots.h"

namespace zefa {

std::unique_ptr<ConnectionSlots::Slot> ConnectionSlots::try_open(const std::string &address, bool capped)
{
    const std::lock_guard lock(m_mutex);
    std::size_t &mine = m_per_address[address];
    if (m_total >= m_max_total || (capped && mine >= m_max_per_address)) {
        // The lookup above inserts a zero count for a new address; dropping it keeps refused
        // addresses from piling up in the map.
        if (mine == 0)
            m_per_address.erase(address);
        return nullptr;
    }
    ++mine;
    ++m_total;
    return std::make_unique<Slot>(*this, address);
}

std::size_t ConnectionSlots::open_count() const
{
    const std::lock_guard lock(m_mutex);
    return m_total;
}

void ConnectionSlots::release(const std::string &address)
{
    const std::lock_guard lock(m_mutex);
    --m_total;
    const auto it = m_per_address.find(address);
    if (it != m_per_address.end() && --it->second == 0)
        m_per_address.erase(it);
}

bool ByteBudget::try_take(std::size_t bytes)
{
    const std::lock_guard lock(m_mutex);
    // Subtracting avoids the overflow that m_used + bytes could hit.
    if (bytes > m_capacity - m_used)
        return false;
    m_used += bytes;
    return true;
}

void ByteBudget::give_back(std::size_t bytes)
{
    const std::lock_guard lock(m_mutex);
    // Giving back more than was taken would wrap the count.
    m_used -= bytes;
}

} // namespace zefa
