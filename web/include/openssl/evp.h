#pragma once
// The browser build's stand-in for OpenSSL's base64 block encoder
// (web/sha256.cpp): writes 4 characters per 3 bytes, padded with '=', and a
// terminating zero; returns the characters written.
int EVP_EncodeBlock(unsigned char* out, const unsigned char* in, int size);
