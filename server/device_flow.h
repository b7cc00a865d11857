#pragma once
// The device-code login: a device asks for a code pair, the player confirms
// the short user code on a web page after signing in, and the device's polls
// then receive one access token. Codes are random, stored only as hashes,
// expire, are single-use, and die after a few wrong passwords.
#include <optional>
#include <string>

#include "server/db.h"

namespace zws {

struct DeviceFlowConfig {
  int codeLifetimeSeconds = 600;
  int pollSeconds = 5;
  int maxFailures = 5;  // wrong passwords against one code before it is used up
};

struct DeviceCodes {
  std::string code;      // the device's secret
  std::string userCode;  // what the player types, e.g. "BCDF-GHJK"
  int expiresIn = 0;
  int interval = 0;
};

enum class PollState { Pending, SlowDown, Expired, Declined, Approved, StorageError };

// What the page learns about a user code.
enum class CodeState { Open, Unknown, Expired, Used, StorageError };

class DeviceFlow {
 public:
  DeviceFlow(Db& db, DeviceFlowConfig config) : db_(db), config_(config) {}
  std::string Migrate();
  const DeviceFlowConfig& config() const { return config_; }

  std::optional<DeviceCodes> Start();
  // Approved hands over the account id once; the code is then used up.
  PollState Poll(const std::string& code, std::string& accountId);

  // "BCDF-GHJK", "bcdfghjk" and " bcdf ghjk " are the same code.
  static std::string NormalUserCode(const std::string& typed);
  CodeState Check(const std::string& userCode);
  // A wrong password was given with this code; the code dies at the limit.
  void Failed(const std::string& userCode);
  // After the password was right: a ticket for the confirm step, bound to
  // this code and account ("" when the code is no longer open).
  std::string Ticket(const std::string& userCode, const std::string& accountId);
  // The confirm step: approves or declines the code the ticket belongs to.
  // Its account id on success, nullopt when the ticket is unknown, used or
  // expired.
  std::optional<std::string> Decide(const std::string& ticket, bool approve);

 private:
  Db& db_;
  DeviceFlowConfig config_;
};

}  // namespace zws
