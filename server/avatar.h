#pragma once
// A generated picture for an account without one of its own: a plain colour
// chosen by the account's id with the display name's initials in white, as
// PNG bytes. Without the font file, the plain colour alone.
#include <string>

namespace zws {

std::string AvatarPng(const std::string& id, const std::string& displayName, int width, int height,
                      const std::string& fontPath);

}  // namespace zws
