/*
 * Stores player accounts, friendships, pictures and login tokens in SQL tables and answers lookups
 * over them. Names are lowercased before they reach the database, so one spelling is stored and
 * matched. Account rows are read through one shared SELECT, whose fixed column order the row
 * conversion relies on. Calls that change data mostly return an empty string for success and a
 * message otherwise; issuing a token is the reverse, with empty meaning failure. Lookups fill a
 * separate error text, so "not found" and "storage failed" stay distinct. The tables must have
 * been created by the migration before anything else runs.
 */
#include "server/accounts.h"

#include <openssl/evp.h>

#include <chrono>

#include "server/password_hash.h"
#include "server/revocation.h"
#include "server/secret.h"

namespace zws {
namespace {

// Order matters: the accounts table comes first because the other two refer to it. IF NOT EXISTS
// leaves existing tables as they are, so changing a column here does not change a database that
// already has the table.
const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS identity_accounts (id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE, "
    "display_name TEXT NOT NULL, password_hash TEXT NOT NULL, picture TEXT, picture_type TEXT, "
    "created_at BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS identity_friendships (account_id TEXT NOT NULL REFERENCES identity_accounts (id) "
    "ON DELETE CASCADE, friend_id TEXT NOT NULL REFERENCES identity_accounts (id) ON DELETE CASCADE, "
    "PRIMARY KEY (account_id, friend_id))",
    "CREATE TABLE IF NOT EXISTS identity_tokens (token_hash TEXT PRIMARY KEY, account_id TEXT NOT NULL "
    "REFERENCES identity_accounts (id) ON DELETE CASCADE, expires_at BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS identity_tokens_account ON identity_tokens (account_id)",
    "CREATE INDEX IF NOT EXISTS identity_tokens_expiry ON identity_tokens (expires_at)",
};

// Limits the raw bytes. The stored Base64 text is a third longer: 1048576 bytes become 1398104
// characters.
constexpr size_t kMaxPictureBytes = 1024 * 1024;
// Select reads these by position, so a change of order must be made there too. The last column
// only tells whether a picture exists, which spares loading its text for lists.
constexpr const char* kColumns = "a.id, a.name, a.display_name, a.picture IS NOT NULL";

std::string Base64(const std::string& bytes) {
  // Each started group of 3 bytes takes 4 characters: 4 bytes give 4 * ((4 + 2) / 3) = 8.
  // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<std::string> Unbase64(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  size_t len = static_cast<size_t>(n);
  // EVP_DecodeBlock counts 3 bytes for every 4 characters, padding included. For 8 characters
  // ending in "==" n is 6, and two steps bring len to the real 4.
  for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --len;  // padding decodes as zero bytes
  out.resize(len);
  return out;
}

std::string PictureType(const std::string& bytes) {
  if (bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return "image/png";
  // The casts matter where char is signed: 0xFF would otherwise compare as -1 and no JPEG would
  // match.
  if (bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8 &&
      static_cast<unsigned char>(bytes[2]) == 0xFF)
    return "image/jpeg";
  return "";
}

bool ValidDisplayName(const std::string& s) {
  if (s.empty() || s.size() > 64 || s.front() == ' ') return false;
  // Read as unsigned so that bytes from 0x80 up, as in UTF-8 text, are not negative and mistaken
  // for control characters.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

std::string NewAccountId() {
  // The first digit is drawn from '1' upwards, so the 15-digit id has no leading zero. Uniqueness
  // is not checked here; Add relies on the primary key for that.
  std::string id(1, static_cast<char>('1' + RandomBelow(9)));
  while (id.size() < 15) id += static_cast<char>('0' + RandomBelow(10));
  return id;
}

}  // namespace

int64_t UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
int64_t UnixMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Folds only ASCII A to Z, whatever the locale; other bytes pass unchanged and are left for
// ValidName to refuse.
std::string Accounts::NormalName(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Checks the lowercased form, so "Anna.B" is accepted and Add stores it as "anna.b".
bool Accounts::ValidName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : NormalName(name))
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-')) return false;
  return true;
}

std::string Accounts::Migrate() {
  for (const char* sql : kSchema) {
    DbResult r = db_.Exec(sql);
    if (!r.ok) return r.error;
  }
  return "";
}

std::string Accounts::Add(const std::string& rawName, const std::string& password, const std::string& displayName,
                          Account* made, int passwordIterations) {
  if (!ValidName(rawName)) return "an account name is 1 to 32 of a-z, 0-9, '.', '_' and '-'";
  const std::string name = NormalName(rawName);
  const std::string shown = displayName.empty() ? name : displayName;
  if (!ValidDisplayName(shown)) return "a display name is 1 to 64 printable characters, not starting with a space";
  if (password.size() < 8) return "a password has at least 8 characters";
  const std::string hash = HashPassword(password, passwordIterations);
  // The insert itself detects a clash, so two simultaneous calls cannot both create the same name.
  // No returned row means either the name or the id was taken; the ByName lookup below tells
  // which, and only a taken id is worth another attempt.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::string id = NewAccountId();
    DbResult r = db_.Exec(
        "INSERT INTO identity_accounts (id, name, display_name, password_hash, created_at) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT DO NOTHING RETURNING id",
        {id, name, shown, hash, UnixSeconds()});
    if (!r.ok) return "storage error: " + r.error;
    if (!r.rows.empty()) {
      if (made) *made = Account{id, name, shown, false};
      return "";
    }
    std::string error;
    if (ByName(name, error)) return "the account " + name + " exists already";
    if (!error.empty()) return "storage error: " + error;
    // Otherwise the random id was taken: draw another.
  }
  return "no free account id found";
}

std::string Accounts::Remove(const std::string& name) {
  std::string error;
  std::optional<Account> found = ByName(name, error);
  // Tested before found, because a failed lookup also comes back empty and would be reported as a
  // missing account.
  if (!error.empty()) return "storage error: " + error;
  if (!found) return "there is no account " + NormalName(name);
  // Its logins end and its scores go first; the account row last, so a
  // removal cut short can be run again.
  if (std::string e = RemoveAccountData(db_, found->id); !e.empty()) return "storage error: " + e;
  // Friendship rows in both directions are left to ON DELETE CASCADE in the schema.
  DbResult r = db_.Exec("DELETE FROM identity_accounts WHERE id = ?", {found->id});
  return r.ok ? "" : "storage error: " + r.error;
}

std::string Accounts::EndLogins(const std::string& accountId) { return EndAccountLogins(db_, accountId); }

std::string Accounts::SetPassword(const std::string& name, const std::string& password) {
  if (password.size() < 8) return "a password has at least 8 characters";
  // RETURNING serves twice: no row means the name is unknown, and the id it yields is needed to
  // end the logins.
  DbResult r = db_.Exec("UPDATE identity_accounts SET password_hash = ? WHERE name = ? RETURNING id",
                        {HashPassword(password), NormalName(name)});
  if (!r.ok) return "storage error: " + r.error;
  if (r.rows.empty()) return "there is no account " + NormalName(name);
  // A new password ends every login made with the old one, the backend's too.
  if (std::string e = EndAccountLogins(db_, *r.rows[0][0]); !e.empty()) return "storage error: " + e;
  return "";
}

// Empty bytes remove the picture. Picture and type are written together in both cases, so one is
// not left without the other.
std::string Accounts::SetPicture(const std::string& name, const std::string& bytes) {
  std::string type;
  if (!bytes.empty()) {
    if (bytes.size() > kMaxPictureBytes) return "a picture is at most 1 MB";
    type = PictureType(bytes);
    if (type.empty()) return "a picture is a PNG or JPEG file";
  }
  DbResult r = bytes.empty()
                   ? db_.Exec("UPDATE identity_accounts SET picture = NULL, picture_type = NULL WHERE name = ? RETURNING id",
                              {NormalName(name)})
                   : db_.Exec("UPDATE identity_accounts SET picture = ?, picture_type = ? WHERE name = ? RETURNING id",
                              {Base64(bytes), type, NormalName(name)});
  if (!r.ok) return "storage error: " + r.error;
  return r.rows.empty() ? "there is no account " + NormalName(name) : "";
}

// Fills x and y only when both accounts were found; on any error they keep their old values.
std::string Accounts::Both(const std::string& a, const std::string& b, Account& x, Account& y) {
  std::string error;
  auto first = ByName(a, error);
  if (!error.empty()) return "storage error: " + error;
  auto second = ByName(b, error);
  if (!error.empty()) return "storage error: " + error;
  if (!first) return "there is no account " + NormalName(a);
  if (!second) return "there is no account " + NormalName(b);
  x = *first;
  y = *second;
  return "";
}

std::string Accounts::AddFriends(const std::string& a, const std::string& b) {
  Account x, y;
  if (std::string e = Both(a, b, x, y); !e.empty()) return e;
  if (x.id == y.id) return "an account cannot be its own friend";
  // A friendship is two rows, one per direction, because Friends and Others look only at
  // account_id. Existing rows are skipped, so repeating the call succeeds and fills in a missing
  // half.
  for (const auto& [from, to] : {std::pair{x.id, y.id}, std::pair{y.id, x.id}}) {
    DbResult r = db_.Exec("INSERT INTO identity_friendships (account_id, friend_id) VALUES (?, ?) ON CONFLICT DO NOTHING",
                          {from, to});
    if (!r.ok) return "storage error: " + r.error;
  }
  return "";
}

std::string Accounts::RemoveFriends(const std::string& a, const std::string& b) {
  Account x, y;
  if (std::string e = Both(a, b, x, y); !e.empty()) return e;
  // Removes both directions in one statement; a single remaining row still counts as a friendship
  // and is deleted.
  DbResult r = db_.Exec(
      "DELETE FROM identity_friendships WHERE (account_id = ? AND friend_id = ?) OR (account_id = ? AND friend_id = ?) "
      "RETURNING account_id",
      {x.id, y.id, y.id, x.id});
  if (!r.ok) return "storage error: " + r.error;
  return r.rows.empty() ? x.name + " and " + y.name + " are not friends" : "";
}

// The where text is pasted into the SQL, so it must stay fixed text, with values passed through
// params. It has to use the alias a. An empty result with an empty error means that nothing
// matched.
std::vector<Account> Accounts::Select(const std::string& where, const std::vector<DbParam>& params,
                                      std::string& error) {
  error.clear();
  DbResult r = db_.Exec(std::string("SELECT ") + kColumns + " FROM identity_accounts a " + where, params);
  std::vector<Account> out;
  if (!r.ok) {
    error = r.error;
    return out;
  }
  for (const auto& row : r.rows) {
    // The flag arrives as text, and databases spell false differently: SQLite gives "0",
    // PostgreSQL "f".
    const std::string has = row[3].value_or("0");
    out.push_back({row[0].value_or(""), row[1].value_or(""), row[2].value_or(""), has != "0" && has != "f"});
  }
  return out;
}

std::optional<Account> Accounts::ByName(const std::string& name, std::string& error) {
  auto v = Select("WHERE a.name = ?", {NormalName(name)}, error);
  if (v.empty()) return std::nullopt;
  return v[0];
}

std::optional<Account> Accounts::ById(const std::string& id, std::string& error) {
  auto v = Select("WHERE a.id = ?", {id}, error);
  if (v.empty()) return std::nullopt;
  return v[0];
}

std::vector<Account> Accounts::List(std::string& error) { return Select("ORDER BY a.name", {}, error); }

std::vector<Account> Accounts::Friends(const std::string& id, std::string& error) {
  return Select(
      "JOIN identity_friendships f ON f.friend_id = a.id WHERE f.account_id = ? ORDER BY a.display_name, a.id", {id},
      error);
}

std::vector<Account> Accounts::Others(const std::string& id, std::string& error) {
  // NOT IN works here because friend_id is NOT NULL; a single NULL in the subquery would leave the
  // whole list empty.
  return Select(
      "WHERE a.id <> ? AND a.id NOT IN (SELECT friend_id FROM identity_friendships WHERE account_id = ?) "
      "ORDER BY a.display_name, a.id",
      {id, id}, error);
}

std::optional<StoredPicture> Accounts::Picture(const std::string& id, std::string& error) {
  error.clear();
  // An unknown account and one without a picture give the same answer: empty, with no error.
  DbResult r = db_.Exec("SELECT picture, picture_type FROM identity_accounts WHERE id = ? AND picture IS NOT NULL", {id});
  if (!r.ok) {
    error = r.error;
    return std::nullopt;
  }
  if (r.rows.empty() || !r.rows[0][0]) return std::nullopt;
  auto bytes = Unbase64(*r.rows[0][0]);
  if (!bytes) {
    error = "the stored picture of account " + id + " is damaged";
    return std::nullopt;
  }
  return StoredPicture{std::move(*bytes), r.rows[0][1].value_or("image/png")};
}

// An unknown name and a wrong password both give an empty result without an error, so the caller
// cannot tell them apart.
std::optional<Account> Accounts::CheckPassword(const std::string& name, const std::string& password,
                                               std::string& error) {
  error.clear();
  if (!ValidName(name)) return std::nullopt;
  DbResult r = db_.Exec("SELECT id, password_hash FROM identity_accounts WHERE name = ?", {NormalName(name)});
  if (!r.ok) {
    error = r.error;
    return std::nullopt;
  }
  if (r.rows.empty()) {
    // The same work as for a real account, so that timing does not tell
    // which names exist.
    static const std::string kDecoy = HashPassword("decoy password");
    // The result is dropped on purpose; only the time spent counts. The decoy hash is made once
    // and then reused.
    VerifyPassword(password, kDecoy);
    return std::nullopt;
  }
  if (!VerifyPassword(password, r.rows[0][1].value_or(""))) return std::nullopt;
  return ById(r.rows[0][0].value_or(""), error);
}

std::string Accounts::IssueToken(const std::string& accountId, int64_t lifetimeSeconds) {
  const std::string token = RandomHex(32);
  // Clears expired tokens of all accounts. Its result can be ignored because TokenHolder checks
  // the expiry itself.
  db_.Exec("DELETE FROM identity_tokens WHERE expires_at < ?", {UnixSeconds()});
  // Only the hash is stored, so the token cannot be read back later; the caller gets it just this
  // once.
  DbResult r = db_.Exec("INSERT INTO identity_tokens (token_hash, account_id, expires_at) VALUES (?, ?, ?)",
                        {Sha256Hex(token), accountId, UnixSeconds() + lifetimeSeconds});
  return r.ok ? token : "";
}

// Revoking an unknown or already revoked token also succeeds, since deleting no row is not an
// error.
std::string Accounts::RevokeToken(const std::string& token) {
  DbResult r = db_.Exec("DELETE FROM identity_tokens WHERE token_hash = ?", {Sha256Hex(token)});
  return r.ok ? "" : r.error;
}

std::optional<Account> Accounts::TokenHolder(const std::string& token, std::string& error) {
  error.clear();
  if (token.empty()) return std::nullopt;
  // The limit matches the purge in IssueToken: a token with expires_at 1000 still works in second
  // 1000 and may be purged from 1001 on.
  auto v = Select("JOIN identity_tokens t ON t.account_id = a.id WHERE t.token_hash = ? AND t.expires_at >= ?",
                  {Sha256Hex(token), UnixSeconds()}, error);
  if (v.empty()) return std::nullopt;
  return v[0];
}

}  // namespace zws
