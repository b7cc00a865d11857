#pragma once
// Slows password guessing against one account without locking its owner
// out. Every wrong password is counted per account and per address (stored
// in the database, so every server instance sees the same counts). An
// address that has failed against an account waits after its last failure
// for a delay that doubles with the account's failures in the last hour;
// an address that has not failed against it is not slowed, so the owner
// signs in from their own device while someone else guesses. A right
// password clears the account's count.
#include <cstdint>
#include <string>

#include "server/db.h"

namespace zws {

struct LoginDelayConfig {
  int freeFailures = 5;          // an account's failures that bring no delay yet
  int64_t maxDelaySeconds = 300;
  int64_t windowSeconds = 3600;  // failures older than this are forgotten
};

class LoginDelay {
 public:
  LoginDelay(Db& db, LoginDelayConfig config = {}) : db_(db), config_(config) {}
  std::string Migrate();
  // Milliseconds the address must still wait before a password for the
  // account is checked; 0 when it may try now. -1 on a storage error.
  int64_t WaitMs(const std::string& account, const std::string& address, int64_t nowMs);
  void Failed(const std::string& account, const std::string& address, int64_t nowMs);
  void Succeeded(const std::string& account);
  // The delay after an account's n-th failure in the window.
  int64_t DelayMs(int64_t failures) const;

 private:
  Db& db_;
  LoginDelayConfig config_;
};

}  // namespace zws
