#pragma once

#include <set>
#include <string>
#include <string_view>

#include "http/header_fields.h"

namespace zefa {

/// The reverse proxies of one's own, by address, whose X-Forwarded-For is believed: a request that
/// comes through them is counted against its client's address (failed passwords, the key scope of a
/// login) instead of the proxy's, which all clients share. The field is read from the right, where
/// each trusted proxy appended the address it was reached from, up to the first address that is not
/// one of them: what lies left of that was written by the client and proves nothing.
class TrustedProxies
{
public:
    TrustedProxies() = default;
    /// Addresses separated by commas (IPv4 or IPv6; an IPv4 address also matches its IPv6-mapped
    /// form); throws std::invalid_argument naming an entry that is not an address.
    static TrustedProxies parse(std::string_view list);

    [[nodiscard]] bool empty() const { return m_addresses.empty(); }
    [[nodiscard]] bool trusts(std::string_view address) const;
    /// The address a request from `peer` stands for: the peer itself unless it is trusted and the
    /// request carries X-Forwarded-For; then the rightmost address in it that is not trusted (the
    /// leftmost when all are). An entry that is not an address ends the walk at the last trusted hop.
    [[nodiscard]] std::string client_address(const std::string &peer, const HeaderFields &headers) const;

private:
    std::set<std::string> m_addresses; ///< canonical text
};

} // namespace zefa
