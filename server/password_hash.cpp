/*
 * Turns a password into a salted PBKDF2 string for storage, and checks one by deriving again with
 * the salt and iteration count read from that string.
 */
#include "server/password_hash.h"

#include <openssl/evp.h>

#include <vector>

#include "server/secret.h"

namespace zws {
namespace {

constexpr size_t kHashBytes = 32;

// The salt goes in as its hex text, not as decoded bytes, both when hashing and when verifying.
// Gives "" when OpenSSL fails.
std::string Derive(const std::string& password, const std::string& salt, int iterations) {
  unsigned char out[kHashBytes];
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), sizeof out, out) != 1)
    return "";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : out) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

}  // namespace

std::string HashPassword(const std::string& password, int iterations) {
  const std::string salt = RandomHex(16);
  // A failed derivation leaves the last part empty, and VerifyPassword refuses such a string for
  // its length.
  return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + salt + "$" + Derive(password, salt, iterations);
}

bool VerifyPassword(const std::string& password, const std::string& stored) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t d = stored.find('$', start);
    parts.push_back(stored.substr(start, d == std::string::npos ? std::string::npos : d - start));
    if (d == std::string::npos) break;
    start = d + 1;
  }
  if (parts.size() != 4 || parts[0] != "pbkdf2-sha256" || parts[2].empty() || parts[3].size() != kHashBytes * 2)
    return false;
  int iterations = 0;
  for (char c : parts[1]) {
    // The bound is tested before each digit is added, so the count ends at 1,000,000,009 at most
    // and fits an int.
    if (c < '0' || c > '9' || iterations > 100000000) return false;
    iterations = iterations * 10 + (c - '0');
  }
  // An empty count also ends up here as 0.
  if (iterations < 1) return false;
  const std::string got = Derive(password, parts[2], iterations);
  return !got.empty() && ConstantTimeEquals(got, parts[3]);
}

}  // namespace zws
