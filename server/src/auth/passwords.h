#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zefa {

/// Argon2id work factors. Production uses libsodium's "interactive" limits; tests may lower
/// them, since the stored hash records its own parameters and verification reads them back.
struct PasswordCost
{
    unsigned long long ops_limit;
    std::size_t mem_limit;

    static PasswordCost interactive();
    static PasswordCost minimal();
};

inline constexpr std::size_t kMinPasswordLength = 8;
inline constexpr std::size_t kMaxPasswordLength = 1024;

/// Starts libsodium once; every other function here relies on it.
void ensure_sodium();

/// Argon2id hash in libsodium's self-describing text form ("$argon2id$v=19$m=...").
[[nodiscard]] std::string hash_password(std::string_view password, const PasswordCost &cost);
[[nodiscard]] bool verify_password(std::string_view stored_hash, std::string_view password);
/// Burns about the time of one verification, so an unknown account answers as slowly as a
/// known one with a wrong password.
void verify_against_dummy(std::string_view password);

/// A fresh random token in URL-safe base64 (256 bits).
[[nodiscard]] std::string random_token();
/// Hex text of the given number of random bytes.
[[nodiscard]] std::string random_hex(std::size_t bytes);
/// BLAKE2b-256 of the token, in hex: what the session table stores instead of the token.
[[nodiscard]] std::string token_digest(std::string_view token);

} // namespace zefa
