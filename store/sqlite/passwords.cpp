// Password hashing through libsodium.
#include "store/sqlite/passwords.h"

#include <sodium.h>

#include "platform/com_error.h"
#include "store/sqlite/database.h"

namespace pelmora::store {

namespace {

// sodium_init runs once, on the first call, and its result is kept. If it failed, every later call
// raises again.
void EnsureSodium() {
  static const int ready = sodium_init();
  if (ready < 0) {
    throw platform::ComError(kErrDatabase, kStoreSource,
                             "The password library could not be started");
  }
}

}  // namespace

std::string HashPassword(std::string_view password, HashStrength strength) {
  EnsureSodium();
  // crypto_pwhash_str writes a NUL-terminated string that fits in crypto_pwhash_STRBYTES.
  char out[crypto_pwhash_STRBYTES];
  // kFast takes libsodium's minimum operation and memory limits; kInteractive takes its
  // interactive limits.
  unsigned long long ops = strength == HashStrength::kFast ? crypto_pwhash_OPSLIMIT_MIN
                                                           : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  size_t mem = strength == HashStrength::kFast ? crypto_pwhash_MEMLIMIT_MIN
                                               : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  if (crypto_pwhash_str(out, password.data(), password.size(), ops, mem) != 0) {
    throw platform::ComError(kErrDatabase, kStoreSource,
                             "A password could not be stored: not enough memory");
  }
  return out;
}

bool VerifyPassword(std::string_view password, const std::string& stored) {
  EnsureSodium();
  // An empty text, or one too long to fit the buffer with its terminator, answers false without
  // hashing.
  if (stored.empty() || stored.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

}  // namespace pelmora::store
