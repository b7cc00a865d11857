/*
 * Makes random texts and numbers, hashes and comparisons on top of OpenSSL. All randomness passes
 * through Fill, which ends the process rather than return without it.
 */
#include "server/secret.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zws {
namespace {

std::string Hex(const unsigned char* data, size_t n) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    // High half first: the byte 0xa7 becomes "a7".
    out += kHex[data[i] >> 4];
    out += kHex[data[i] & 15];
  }
  return out;
}

void Fill(unsigned char* data, size_t n) {
  // Without randomness no secret can be made: stopping beats a guessable one.
  if (RAND_bytes(data, static_cast<int>(n)) != 1) std::abort();
}

}  // namespace

std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  Fill(raw.data(), bytes);
  return Hex(raw.data(), bytes);
}

uint32_t RandomBelow(uint32_t bound) {
  // The largest multiple of bound that fits, so each remainder is equally likely below it. For
  // bound 10 it is 4294967290, and the six values from there up are drawn again. bound must not be
  // 0.
  const uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  for (;;) {
    uint32_t v = 0;
    Fill(reinterpret_cast<unsigned char*>(&v), sizeof v);
    if (v < limit) return v % bound;
  }
}

std::string Sha256Hex(const std::string& text) {
  unsigned char d[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), d);
  return Hex(d, sizeof d);
}

bool ConstantTimeEquals(const std::string& a, const std::string& b) {
  // The sizes must match first, as CRYPTO_memcmp reads a.size() bytes from both.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace zws
