#pragma once
// The browser build's stand-in for the one OpenSSL digest the row records
// use (web/sha256.cpp).
#include <cstddef>

#define SHA256_DIGEST_LENGTH 32

unsigned char* SHA256(const unsigned char* data, size_t size, unsigned char* digest);
