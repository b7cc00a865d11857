// The store under random kills: a child saves as fast as it can and is
// killed at a random moment; every save it reported as committed is found,
// and every transaction is there whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "engine/log.h"
#include "engine/prefs.h"
#include "support/test_env.h"

namespace zw {
namespace {

constexpr int kSlots = 16;

// Runs, as set by ZW_STORE_KILL_RUNS (scripts/fuzz.sh asks for 100).
int KillRuns() {
  const char* env = std::getenv("ZW_STORE_KILL_RUNS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 6;
}

// Saves round after round: round i writes "round" and "mirror" as i and
// the slot i % kSlots as i, then reports i on the pipe once Save returned.
[[noreturn]] void SaveUntilKilled(const std::string& path, int out) {
  log::SetConsoleQuiet(true);
  Prefs prefs;
  if (!prefs.Open(path)) _exit(3);
  for (int i = prefs.GetInt("round", 0) + 1;; ++i) {
    prefs.SetInt("round", i);
    prefs.SetInt("slot" + std::to_string(i % kSlots), i);
    prefs.SetString("mirror", std::to_string(i));
    if (!prefs.Save()) _exit(4);
    if (write(out, &i, sizeof i) != sizeof i) _exit(5);
  }
}

TEST(PrefsRandomKillsTest, EveryCommittedSaveSurvives) {
  zw_test::TempDir dir;
  const std::string path = dir.path() + "/prefs.db";
  std::mt19937 rng(std::random_device{}());
  std::uniform_int_distribution<int> delayUs(0, 40000);
  const int runs = KillRuns();
  for (int run = 0; run < runs; ++run) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      SaveUntilKilled(path, fds[1]);
    }
    close(fds[1]);
    const int delay = delayUs(rng);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;
    int reported = 0;
    for (int v; read(fds[0], &v, sizeof v) == sizeof v;) reported = v;
    close(fds[0]);

    SCOPED_TRACE("run " + std::to_string(run) + ", killed after " + std::to_string(delay) + " us, last reported save " +
                 std::to_string(reported));
    Prefs prefs;
    LogCapture logs;
    ASSERT_TRUE(prefs.Open(path));
    ASSERT_FALSE(logs.Contains("corrupt"));
    const int round = prefs.GetInt("round", 0);
    // The save in flight at the kill may have committed without being reported.
    ASSERT_GE(round, reported);
    ASSERT_EQ(prefs.GetString("mirror", "0"), std::to_string(round)) << "a transaction was split";
    for (int slot = 0; slot < kSlots; ++slot) {
      int latest = round - ((round - slot) % kSlots + kSlots) % kSlots;  // last round <= round that wrote the slot
      if (latest <= 0) continue;
      ASSERT_EQ(prefs.GetInt("slot" + std::to_string(slot), -1), latest) << "slot " << slot;
    }
  }
}

}  // namespace
}  // namespace zw
