// Behind reverse proxies of one's own: X-Forwarded-For believed from them only, read from the
// right, so that the failed-password count per address is each client's and not the proxy's.
#include <gtest/gtest.h>

#include "http/trusted_proxies.h"
#include "server_fixture.h"

namespace zefa::test {
namespace {

TEST(TrustedProxies, TheClientIsTheRightmostAddressNoTrustedProxyAdded)
{
    const TrustedProxies proxies = TrustedProxies::parse("10.0.0.1, 10.0.0.2,::1");
    struct Case
    {
        const char *peer;
        std::vector<const char *> fields;
        const char *client;
    };
    const Case cases[] = {
        {"203.0.113.9", {"198.51.100.1"}, "203.0.113.9"},                     // not a proxy of ours
        {"10.0.0.1", {}, "10.0.0.1"},                                         // nothing forwarded
        {"10.0.0.1", {"198.51.100.1"}, "198.51.100.1"},                       // one proxy
        {"10.0.0.1", {"6.6.6.6, 198.51.100.1"}, "198.51.100.1"},              // a client's own claim
        {"10.0.0.1", {"6.6.6.6, 198.51.100.1, 10.0.0.2"}, "198.51.100.1"},    // two proxies
        {"10.0.0.1", {"6.6.6.6", "198.51.100.1 ,10.0.0.2"}, "198.51.100.1"},  // fields in order
        {"10.0.0.1", {"10.0.0.2"}, "10.0.0.2"},                               // all ours
        {"10.0.0.1", {"6.6.6.6, nonsense, 10.0.0.2"}, "10.0.0.2"},            // stops at a non-address
        {"::ffff:10.0.0.1", {"2001:DB8::1"}, "2001:db8::1"},                  // mapped peer, v6 client
        {"::1", {"::ffff:198.51.100.7"}, "198.51.100.7"},
    };
    for (const Case &c : cases) {
        HeaderFields headers;
        for (const char *field : c.fields)
            headers.add("X-Forwarded-For", field);
        EXPECT_EQ(proxies.client_address(c.peer, headers), c.client) << c.peer;
    }
    EXPECT_THROW(static_cast<void>(TrustedProxies::parse("10.0.0.1,proxy.example")), std::invalid_argument);
    EXPECT_TRUE(TrustedProxies::parse("").empty());
}

Reply login_from(const ServerFixture &server, const std::string &peer, const std::string &forwarded,
                 const std::string &email)
{
    HeaderList headers{{"Content-Type", "application/json"}};
    if (!forwarded.empty())
        headers.emplace_back("X-Forwarded-For", forwarded);
    const Json body{{"email", email}, {"password", "no-es-la-clave"}};
    return server.client(peer)->request("POST", "/api/admin_login.php", headers, body.dump());
}

// Five failures lock an address; each guess names its own account so that no account locks.
TEST(ForwardedFor, FailedPasswordsCountPerClientBehindATrustedProxyOnly)
{
    const ServerFixture server(false, [](ServeOptions &options) {
        options.limits.trusted_proxies = TrustedProxies::parse("127.0.0.7");
        options.limits.max_connections_per_address = 4;
    });
    for (int i = 0; i < 5; ++i)
        expect_refusal(login_from(server, "127.0.0.7", "198.51.100.1", "a" + std::to_string(i) + "@x.test"), 403);
    expect_refusal(login_from(server, "127.0.0.7", "198.51.100.1", "a9@x.test"), 429);
    expect_refusal(login_from(server, "127.0.0.7", "6.6.6.6, 198.51.100.1", "b@x.test"), 429);
    expect_refusal(login_from(server, "127.0.0.7", "198.51.100.2", "c@x.test"), 403);

    // From a peer that is not a proxy of ours the field is the client's own claim: ignored.
    for (int i = 0; i < 5; ++i) {
        expect_refusal(login_from(server, "127.0.0.8", "198.51.100." + std::to_string(10 + i),
                                  "d" + std::to_string(i) + "@x.test"),
                       403);
    }
    expect_refusal(login_from(server, "127.0.0.8", "198.51.100.20", "d9@x.test"), 429);

    // Every client comes through the proxy: its connections are not capped per address.
    std::vector<std::unique_ptr<TlsClient>> held;
    for (int i = 0; i < 6; ++i) {
        held.push_back(server.client("127.0.0.7"));
        ASSERT_TRUE(held.back()->connected()) << "connection " << i;
    }
}

} // namespace
} // namespace zefa::test
