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

// Runs a shell command as an ordinary user when the tests run as root (so
// that file permissions hold): the user nobody (uid and gid 65534).
// Returns the wait status.
inline int RunUnprivileged(const std::string& cmd) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(127);
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// RunBinary as that user.
inline int RunBinaryUnprivileged(const std::string& args, const std::string& outFile) {
  return RunUnprivileged("'" + Binary() + "' " + args + " > '" + outFile + "' 2>&1");
}

// The whole text of a file; empty when it cannot be read.
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace zw_test
