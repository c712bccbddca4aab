/*
 * Wraps libsodium for two kinds of secret: passwords, which get a slow salted hash, and random
 * tokens, which get a fast unkeyed digest. The functions that call into the library pass through
 * ensure_sodium first, so callers need no set-up of their own. Results leave as ordinary strings,
 * built from zero-terminated buffers that libsodium fills.
 */
#include "auth/passwords.h"

#include <sodium.h>

#include <array>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace zefa {

PasswordCost PasswordCost::interactive()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordCost PasswordCost::minimal()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

void ensure_sodium()
{
    static std::once_flag once;
    // If the lambda throws, the flag stays unset and the next call tries again. sodium_init
    // returns 1 when the library was already started, so only a negative result is a failure.
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium could not be initialised");
    });
}

std::string hash_password(std::string_view password, const PasswordCost &cost)
{
    ensure_sodium();
    std::array<char, crypto_pwhash_STRBYTES> out{};
    if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), cost.ops_limit, cost.mem_limit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    return std::string(out.data());
}

bool verify_password(std::string_view stored_hash, std::string_view password)
{
    ensure_sodium();
    // libsodium expects a zero-terminated hash, which a string_view does not promise; hence the
    // copy.
    const std::string hash(stored_hash);
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void verify_against_dummy(std::string_view password)
{
    // Hashed once, on the first call, and then reused.
    static const std::string dummy = hash_password(random_hex(16), PasswordCost::interactive());
    static_cast<void>(verify_password(dummy, password));
}

std::string random_token()
{
    ensure_sodium();
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The length includes the terminating zero: 32 bytes give 43 characters, so the buffer holds
    // 44.
    std::vector<char> out(sodium_base64_ENCODED_LEN(bytes.size(), kVariant));
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), kVariant);
    return std::string(out.data());
}

std::string random_hex(std::size_t bytes)
{
    ensure_sodium();
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    std::vector<char> out(bytes * 2 + 1);
    sodium_bin2hex(out.data(), out.size(), raw.data(), raw.size());
    return std::string(out.data());
}

std::string token_digest(std::string_view token)
{
    ensure_sodium();
    std::array<unsigned char, crypto_generichash_BYTES> digest{};
    // No key and no salt: equal tokens must give equal digests, or a stored digest could not be
    // looked up.
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char *>(token.data()),
                       token.size(), nullptr, 0);
    std::array<char, crypto_generichash_BYTES * 2 + 1> out{};
    sodium_bin2hex(out.data(), out.size(), digest.data(), digest.size());
    return std::string(out.data());
}

} // namespace zefa
