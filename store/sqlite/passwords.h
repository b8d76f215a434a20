// Salted password hashes for the ledger's secrets (user passwords, the credit password),
// made and checked with libsodium's crypto_pwhash_str (Argon2id; salt and cost are kept
// inside the stored text). No secret is ever stored or answered in the clear.
#pragma once

#include <string>
#include <string_view>

namespace pelmora::store {

// kInteractive is the product's strength; kFast (libsodium's minimum cost) keeps test
// fixtures quick. Verification reads the cost from the stored hash, so both verify alike.
enum class HashStrength { kInteractive, kFast };

// The stored form of `password`. Raises ComError when the hash cannot be made (out of
// memory).
std::string HashPassword(std::string_view password, HashStrength strength);

// True when `password` matches `stored`; a malformed stored text answers false.
bool VerifyPassword(std::string_view password, const std::string& stored);

}  // namespace pelmora::store
