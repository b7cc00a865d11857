// The browser build's SHA-256 and base64 stand-ins answer as OpenSSL's do:
// the digests of the standard's test messages and of messages around the
// block boundary (55, 56, 64 bytes: one or two padding blocks), and the
// padding of one and two trailing bytes.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdio>
#include <string>

namespace {

// Two lower-case digits for each byte, with a leading zero where needed: 0x0a becomes "0a". The
// bytes are unsigned, so a value above 0x7f isn't widened to a negative number, and b holds two
// digits and the closing zero.
std::string Hex(const unsigned char* d, int n) {
  std::string out;
  char b[3];
  for (int i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", d[i]);
    out += b;
  }
  return out;
}

std::string Base64(const std::string& bytes) {
  // 4 characters for each 3 bytes begun, plus the closing zero: 667 * 4 + 1 = 2669. Longer input
  // than 2001 bytes would overrun it.
  unsigned char out[4 * ((2000 + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(out, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // The returned length leaves out the closing zero, which must stand right behind the text.
  EXPECT_EQ(out[n], 0);
  return std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(n));
}

// Padding takes at least 9 bytes, so 55 + 9 = 64 still fits one block, while 56 bytes need a
// second.
TEST(WebSha256, DigestsAsTheStandardSays) {
  const struct {
    std::string message;
    const char* hex;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  for (const auto& c : cases) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(c.message.data()), c.message.size(), digest);
    EXPECT_EQ(Hex(digest, SHA256_DIGEST_LENGTH), c.hex) << c.message.size() << " bytes";
  }
}

TEST(WebSha256, Base64PadsLikeOpenSsl) {
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("a"), "YQ==");
  EXPECT_EQ(Base64("ab"), "YWI=");
  EXPECT_EQ(Base64("abc"), "YWJj");
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>("abc"), 3, digest);
  // Encodes the 32 raw bytes, not their hex text. The explicit size matters because this digest
  // contains a zero byte, where a C string would end.
  EXPECT_EQ(Base64(std::string(reinterpret_cast<const char*>(digest), sizeof digest)),
            "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
}

}  // namespace
