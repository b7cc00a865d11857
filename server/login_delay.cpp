/*
 * Keeps one row per account and address with a failure count and the time of the last failure, and
 * works out from these how long a caller must wait. The wait joins two views: the length comes
 * from the failures of the whole account, the starting point from the caller's own last failure.
 * The table must exist before the other calls.
 */
#include "server/login_delay.h"

#include <algorithm>

#include "server/client_address.h"

namespace zws {
namespace {

const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS identity_password_failures (account TEXT NOT NULL, address TEXT NOT NULL, "
    "failures INTEGER NOT NULL, last_ms BIGINT NOT NULL, PRIMARY KEY (account, address))",
    "CREATE INDEX IF NOT EXISTS identity_password_failures_last ON identity_password_failures (last_ms)",
};

}  // namespace

std::string LoginDelay::Migrate() {
  for (const char* sql : kSchema) {
    DbResult r = db_.Exec(sql);
    if (!r.ok) return r.error;
  }
  return "";
}

int64_t LoginDelay::DelayMs(int64_t failures) const {
  if (failures <= config_.freeFailures) return 0;
  // With 5 free failures, the 6th gives 1 second, the 7th 2, the 14th 256, and the 15th would give
  // 512 but is cut to 300. The bound of 20 keeps the shift within 64 bits however high the count
  // goes.
  const int64_t doublings = std::min<int64_t>(failures - config_.freeFailures - 1, 20);
  return std::min<int64_t>(config_.maxDelaySeconds, int64_t{1} << doublings) * 1000;
}

int64_t LoginDelay::WaitMs(const std::string& account, const std::string& address, int64_t nowMs) {
  const int64_t since = nowMs - config_.windowSeconds * 1000;
  DbResult own = db_.Exec("SELECT last_ms FROM identity_password_failures WHERE account = ? AND address = ? AND last_ms > ?",
                          {account, AddressKey(address), since});
  if (!own.ok) return -1;
  if (own.rows.empty()) return 0;  // this address has not failed: the owner is never held up
  DbResult all = db_.Exec("SELECT SUM(failures) FROM identity_password_failures WHERE account = ? AND last_ms > ?",
                          {account, since});
  if (!all.ok || all.rows.empty()) return -1;
  const int64_t failures = std::stoll(all.rows[0][0].value_or("0"));
  const int64_t last = std::stoll(own.rows[0][0].value_or("0"));
  // With 8 failures on the account the delay is 4000 ms; if this address last failed 1500 ms ago,
  // 2500 ms remain.
  return std::max<int64_t>(0, last + DelayMs(failures) - nowMs);
}

void LoginDelay::Failed(const std::string& account, const std::string& address, int64_t nowMs) {
  const int64_t since = nowMs - config_.windowSeconds * 1000;
  // Expired rows go first, so the insert below starts such an address again at 1 instead of adding
  // to an old count.
  db_.Exec("DELETE FROM identity_password_failures WHERE last_ms <= ?", {since});
  db_.Exec(
      "INSERT INTO identity_password_failures (account, address, failures, last_ms) VALUES (?, ?, 1, ?) "
      "ON CONFLICT (account, address) DO UPDATE SET failures = identity_password_failures.failures + 1, "
      "last_ms = excluded.last_ms",
      {account, AddressKey(address), nowMs});
}

void LoginDelay::Succeeded(const std::string& account) {
  db_.Exec("DELETE FROM identity_password_failures WHERE account = ?", {account});
}

}  // namespace zws
