/*
 * Works out which client address a request stands for when it may have come through reverse
 * proxies. parse fills a set with canonical address texts, and trusts and client_address bring
 * what they compare into the same form, so different spellings of one address match.
 */
#include "http/trusted_proxies.h"

#include <boost/asio/ip/address.hpp>

#include <optional>
#include <stdexcept>
#include <vector>

namespace zefa {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/// One textual form per address: IPv4-mapped IPv6 as plain IPv4, IPv6 compressed.
std::optional<std::string> canonical(std::string_view text)
{
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(std::string(text), ec);
    if (ec)
        return std::nullopt;
    // A dual-stack socket reports IPv4 peers in the mapped form, which would otherwise not match a
    // plain IPv4 entry.
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6()).to_string();
    return address.to_string();
}

// The parts are views into `text`, which must outlive them. Empty parts are kept: "a,,b" gives
// three. parse skips them, while client_address ends its walk at one.
std::vector<std::string_view> split_commas(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto comma = text.find(',', start);
        parts.push_back(trimmed(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos)
            return parts;
        start = comma + 1;
    }
}

} // namespace

TrustedProxies TrustedProxies::parse(std::string_view list)
{
    TrustedProxies proxies;
    for (const std::string_view entry : split_commas(list)) {
        if (entry.empty())
            continue;
        const auto address = canonical(entry);
        if (!address)
            throw std::invalid_argument("not an IP address: " + std::string(entry));
        proxies.m_addresses.insert(*address);
    }
    return proxies;
}

bool TrustedProxies::trusts(std::string_view address) const
{
    const auto text = canonical(address);
    return text && m_addresses.contains(*text);
}

std::string TrustedProxies::client_address(const std::string &peer, const HeaderFields &headers) const
{
    if (!trusts(peer))
        return peer;
    // Several fields of the name read as one list, in their order.
    std::vector<std::string_view> hops;
    for (const auto &[name, value] : headers.fields()) {
        if (equals_ignoring_case(name, "X-Forwarded-For")) {
            for (const std::string_view hop : split_commas(value))
                hops.push_back(hop);
        }
    }
    std::string client = peer;
    // With proxies P and Q, peer P and the field "X, C, Q", the walk passes Q, finds that C is not
    // in the set and returns it; X is not looked at.
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        const auto address = canonical(*hop);
        if (!address)
            return client;
        client = *address;
        if (!m_addresses.contains(client))
            return client;
    }
    return client;
}

} // namespace zefa
