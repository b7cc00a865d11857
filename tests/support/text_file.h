#pragma once
// Reading a whole file in tests.
#include <fstream>
#include <sstream>
#include <string>

namespace zw_test {

// The whole text of a file; empty when it cannot be read.
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace zw_test
