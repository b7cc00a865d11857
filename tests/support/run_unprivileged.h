#pragma once
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace zw_test {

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

}  // namespace zw_test
