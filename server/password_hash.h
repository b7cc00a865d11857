#pragma once
// Passwords kept as salted PBKDF2-HMAC-SHA256 hashes in one text:
// "pbkdf2-sha256$ITERATIONS$SALT_HEX$HASH_HEX". The iteration count travels
// with the hash, so a stronger default later still checks old hashes.
#include <string>

namespace zws {

inline constexpr int kPasswordIterations = 600000;

std::string HashPassword(const std::string& password, int iterations = kPasswordIterations);
// False for a wrong password and for a stored text that is not such a hash.
bool VerifyPassword(const std::string& password, const std::string& stored);

}  // namespace zws
