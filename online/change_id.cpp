/*
 * Joins the values into one text, hashes it and returns the start of the hash in Base64.
 */
#include "online/change_id.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cassert>
#include <string>

std::string ChangeId(std::string_view facebookId, int scene, int level, int score, std::string_view separators) {
  assert(separators.size() == 3);
  // With the default separators, id 42, scene 1, level 2 and score 300 give "42#1_2:300".
  std::string text(facebookId);
  text += separators[0];
  text += std::to_string(scene);
  text += separators[1];
  text += std::to_string(level);
  text += separators[2];
  text += std::to_string(score);

  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  // 32 digest bytes make 4 * (34 / 3) = 44 characters, and EVP_EncodeBlock adds a terminating
  // zero: 45.
  unsigned char base64[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
  EVP_EncodeBlock(base64, digest, SHA256_DIGEST_LENGTH);
  return std::string(reinterpret_cast<const char*>(base64), 10);
}
