#pragma once
// Runs part of a store test in a child process: as an unprivileged user (so
// that file permissions hold even when the tests run as root), or with
// limits of its own. The child reports failures as text.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace zw::test {

constexpr uid_t kNobody = 65534;

// Runs `body` in a child and returns what it returned ("" when all went
// well), or a description of how the child ended otherwise. With
// `unprivileged`, a child of root runs as the user nobody.
inline std::string InChild(const std::function<std::string()>& body, bool unprivileged = false) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(fds[0]);
    std::string result;
    if (unprivileged && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      result = "cannot drop to the user nobody";
    if (result.empty()) result = body();
    if (write(fds[1], result.data(), result.size()) < 0) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child ended with status " + std::to_string(status) + out;
  return out;
}

// A folder the unprivileged child of InChild owns (the tests' temporary
// folders are private to the user who made them).
inline void HandToChild(const std::string& tempDir, const std::string& folder) {
  if (geteuid() != 0) return;
  chmod(tempDir.c_str(), 0755);
  if (chown(folder.c_str(), kNobody, kNobody) != 0) return;
}

}  // namespace zw::test
