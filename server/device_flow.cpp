/*
 * Runs the device login as a small state machine kept in one database table, which Migrate must
 * have created first. Start inserts a 'pending' row, Ticket ties an account and a ticket hash to
 * it, Decide moves it to 'approved' or 'declined', and Poll turns 'approved' into 'used' while
 * handing out the account id. Those changes of state are conditions inside single UPDATE
 * statements, so of two competing requests only one succeeds.
 */
#include "server/device_flow.h"

#include "server/accounts.h"
#include "server/secret.h"

namespace zws {
namespace {

// No vowels (no words), no look-alike letters.
constexpr char kUserCodeLetters[] = "BCDFGHJKLMNPQRSTVWXZ";
constexpr size_t kUserCodeLength = 8;

const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS identity_device_codes (code_hash TEXT PRIMARY KEY, user_code TEXT NOT NULL UNIQUE, "
    "expires_at BIGINT NOT NULL, last_poll_ms BIGINT NOT NULL, state TEXT NOT NULL, account_id TEXT, "
    "failures INTEGER NOT NULL DEFAULT 0, ticket_hash TEXT)",
    "CREATE INDEX IF NOT EXISTS identity_device_codes_ticket ON identity_device_codes (ticket_hash)",
    "CREATE INDEX IF NOT EXISTS identity_device_codes_expiry ON identity_device_codes (expires_at)",
};

}  // namespace

// Stops at the first failing statement; IF NOT EXISTS lets it run again on a database that is
// already set up.
std::string DeviceFlow::Migrate() {
  for (const char* sql : kSchema) {
    DbResult r = db_.Exec(sql);
    if (!r.ok) return r.error;
  }
  return "";
}

// Gives "" for any other character or a length other than 8. Vowels do pass, but match no row.
std::string DeviceFlow::NormalUserCode(const std::string& typed) {
  std::string out;
  for (char c : typed) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') out += c;
    else if (c != '-' && c != ' ') return "";  // anything else cannot be one of ours
  }
  return out.size() == kUserCodeLength ? out : "";
}

std::optional<DeviceCodes> DeviceFlow::Start() {
  const int64_t now = UnixSeconds();
  // Rows stay for an hour past their expiry, so Check can still answer Expired rather than
  // Unknown.
  db_.Exec("DELETE FROM identity_device_codes WHERE expires_at < ?", {now - 3600});
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::string userCode;
    // sizeof counts the closing zero byte, hence the - 1: 20 letters in 8 places make 25.6 billion
    // codes.
    for (size_t i = 0; i < kUserCodeLength; ++i) userCode += kUserCodeLetters[RandomBelow(sizeof kUserCodeLetters - 1)];
    const std::string code = RandomHex(32);
    // The first poll may come at once; the interval counts from there.
    DbResult r = db_.Exec(
        "INSERT INTO identity_device_codes (code_hash, user_code, expires_at, last_poll_ms, state) "
        "VALUES (?, ?, ?, 0, 'pending') ON CONFLICT DO NOTHING RETURNING user_code",
        {Sha256Hex(code), userCode, now + config_.codeLifetimeSeconds});
    if (!r.ok) return std::nullopt;
    if (r.rows.empty()) continue;  // that user code is taken: draw another
    // The device's code leaves in plain text only here; the table has just its hash.
    return DeviceCodes{code, userCode.substr(0, 4) + "-" + userCode.substr(4), config_.codeLifetimeSeconds,
                       config_.pollSeconds};
  }
  return std::nullopt;
}

PollState DeviceFlow::Poll(const std::string& code, std::string& accountId) {
  if (code.empty() || code.size() > 128) return PollState::Expired;
  const std::string hash = Sha256Hex(code);
  const int64_t nowMs = UnixMillis();
  DbResult r = db_.Exec("SELECT state, expires_at, last_poll_ms FROM identity_device_codes WHERE code_hash = ?", {hash});
  if (!r.ok) return PollState::StorageError;
  if (r.rows.empty()) return PollState::Expired;
  const std::string state = r.rows[0][0].value_or("");
  const int64_t expiresAt = std::stoll(r.rows[0][1].value_or("0"));
  const int64_t lastPoll = std::stoll(r.rows[0][2].value_or("0"));
  if (state == "used" || nowMs / 1000 >= expiresAt) return PollState::Expired;
  // Every poll restarts the interval, so a device that keeps polling too fast
  // keeps hearing "slow down". A little slack absorbs network jitter.
  db_.Exec("UPDATE identity_device_codes SET last_poll_ms = ? WHERE code_hash = ?", {nowMs, hash});
  // lastPoll is the time from before the update. With a 5 second interval the limit is 5 * 1000 -
  // 250 = 4750 ms. This test precedes the state tests, so an early poll of an approved code hears
  // SlowDown and the approval waits for a later poll.
  if (nowMs - lastPoll < int64_t{config_.pollSeconds} * 1000 - 250) return PollState::SlowDown;
  if (state == "declined") return PollState::Declined;
  if (state != "approved") return PollState::Pending;
  // Single use: only one poll turns "approved" into "used".
  DbResult used = db_.Exec(
      "UPDATE identity_device_codes SET state = 'used', ticket_hash = NULL WHERE code_hash = ? AND state = 'approved' "
      "RETURNING account_id",
      {hash});
  if (!used.ok) return PollState::StorageError;
  // No row means another poll used the code up after the SELECT above.
  if (used.rows.empty() || !used.rows[0][0]) return PollState::Expired;
  accountId = *used.rows[0][0];
  return PollState::Approved;
}

CodeState DeviceFlow::Check(const std::string& userCode) {
  const std::string normal = NormalUserCode(userCode);
  if (normal.empty()) return CodeState::Unknown;
  DbResult r = db_.Exec("SELECT state, expires_at FROM identity_device_codes WHERE user_code = ?", {normal});
  if (!r.ok) return CodeState::StorageError;
  if (r.rows.empty()) return CodeState::Unknown;
  if (UnixSeconds() >= std::stoll(r.rows[0][1].value_or("0"))) return CodeState::Expired;
  // Approved and declined codes also report Used, since only a pending one can still be confirmed.
  return r.rows[0][0].value_or("") == "pending" ? CodeState::Open : CodeState::Used;
}

// The SQL expressions see the old row: with a limit of 5, the fifth failure finds failures at 4,
// and 4 + 1 >= 5 sets 'used'. A code that is already decided keeps its state.
void DeviceFlow::Failed(const std::string& userCode) {
  db_.Exec(
      "UPDATE identity_device_codes SET failures = failures + 1, "
      "state = CASE WHEN failures + 1 >= ? AND state = 'pending' THEN 'used' ELSE state END WHERE user_code = ?",
      {int64_t{config_.maxFailures}, NormalUserCode(userCode)});
}

// A second ticket for the same code overwrites the first hash, so only the newest one works. The
// account id is stored already, but Poll hands it out only after approval.
std::string DeviceFlow::Ticket(const std::string& userCode, const std::string& accountId) {
  const std::string ticket = RandomHex(32);
  DbResult r = db_.Exec(
      "UPDATE identity_device_codes SET ticket_hash = ?, account_id = ? WHERE user_code = ? AND state = 'pending' "
      "AND expires_at > ? RETURNING user_code",
      {Sha256Hex(ticket), accountId, NormalUserCode(userCode), UnixSeconds()});
  return r.ok && !r.rows.empty() ? ticket : "";
}

// The same UPDATE checks the ticket and clears its hash, so sending the confirm form twice gets
// nullopt the second time.
std::optional<std::string> DeviceFlow::Decide(const std::string& ticket, bool approve) {
  if (ticket.empty() || ticket.size() > 128) return std::nullopt;
  DbResult r = db_.Exec(
      "UPDATE identity_device_codes SET state = ?, ticket_hash = NULL WHERE ticket_hash = ? AND state = 'pending' "
      "AND expires_at > ? RETURNING account_id",
      {std::string(approve ? "approved" : "declined"), Sha256Hex(ticket), UnixSeconds()});
  if (!r.ok || r.rows.empty() || !r.rows[0][0]) return std::nullopt;
  return *r.rows[0][0];
}

}  // namespace zws
