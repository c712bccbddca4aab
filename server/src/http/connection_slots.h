#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace zefa {

/// Counts open connections in total and per client address, and refuses one beyond either cap.
class ConnectionSlots
{
public:
    ConnectionSlots(std::size_t max_total, std::size_t max_per_address)
        : m_max_total(max_total), m_max_per_address(max_per_address)
    {}

    /// Held while the connection is open; releases its slot when destroyed.
    class Slot
    {
    public:
        Slot(ConnectionSlots &owner, std::string address) : m_owner(owner), m_address(std::move(address)) {}
        ~Slot() { m_owner.release(m_address); }
        Slot(const Slot &) = delete;
        Slot &operator=(const Slot &) = delete;

    private:
        ConnectionSlots &m_owner;
        std::string m_address;
    };

    /// A slot for a new connection from the address, or nullptr when a cap is reached (the cap per
    /// address only when `capped`).
    [[nodiscard]] std::unique_ptr<Slot> try_open(const std::string &address, bool capped = true);
    [[nodiscard]] std::size_t open_count() const;

private:
    void release(const std::string &address);

    const std::size_t m_max_total;
    const std::size_t m_max_per_address;
    mutable std::mutex m_mutex;
    std::size_t m_total = 0;
    std::map<std::string, std::size_t> m_per_address;
};

/// Bytes reserved by bodies in memory at once, against a fixed budget.
class ByteBudget
{
public:
    explicit ByteBudget(std::size_t capacity) : m_capacity(capacity) {}
    [[nodiscard]] bool try_take(std::size_t bytes);
    void give_back(std::size_t bytes);

private:
    const std::size_t m_capacity;
    std::mutex m_mutex;
    std::size_t m_used = 0;
};

} // namespace zefa
