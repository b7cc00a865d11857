#pragma once
// Random secrets from the system's CSPRNG, their SHA-256 hashes (what the
// server stores in their place) and comparisons that take the same time
// whatever the texts hold.
#include <string>

namespace zws {

// `bytes` random bytes as lower-case hex (twice as many characters).
std::string RandomHex(size_t bytes);
// A number in [0, bound) from the CSPRNG, without modulo bias.
uint32_t RandomBelow(uint32_t bound);
std::string Sha256Hex(const std::string& text);
bool ConstantTimeEquals(const std::string& a, const std::string& b);

}  // namespace zws
