#pragma once
// Runs the zabberwick executable the way a player would start it, for tests
// that check a whole program run. Only for the game's test executables, which
// are built with ZW_BINARY naming the executable.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_unprivileged.h"
#include "support/text_file.h"

namespace zw_test {

// The executable under test: $ZW_BINARY when set, else the one built with the tests.
inline std::string Binary() {
  if (const char* env = std::getenv("ZW_BINARY"); env && *env) return env;
  return ZW_BINARY;
}

// Runs the executable with `args` (quoted by the caller where a value may hold
// spaces), its output and errors written to `outFile`; returns std::system's status.
inline int RunBinary(const std::string& args, const std::string& outFile) {
  const std::string cmd = "'" + Binary() + "' " + args + " > '" + outFile + "' 2>&1";
  return std::system(cmd.c_str());
}

// RunBinary as that user.
inline int RunBinaryUnprivileged(const std::string& args, const std::string& outFile) {
  return RunUnprivileged("'" + Binary() + "' " + args + " > '" + outFile + "' 2>&1");
}

}  // namespace zw_test
