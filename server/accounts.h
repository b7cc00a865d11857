#pragma once
// The identity service's accounts, their friendships (both ways), their
// pictures and their user access tokens, in the server's database. Tokens are
// random and stored only as SHA-256 hashes; passwords as PBKDF2 hashes.
// Reads answer nullopt both for "not there" and for a storage failure; the
// failure is then in `error` (empty otherwise).
#include <optional>
#include <string>
#include <vector>

#include "server/db.h"
#include "server/password_hash.h"

namespace zws {

struct Account {
  std::string id;           // 15 decimal digits
  std::string name;         // the login name, lower case
  std::string displayName;  // the full name shown to others
  bool hasPicture = false;
  std::string FirstName() const { return displayName.substr(0, displayName.find(' ')); }
};

struct StoredPicture {
  std::string bytes;
  std::string contentType;  // image/png or image/jpeg
};

class Accounts {
 public:
  explicit Accounts(Db& db) : db_(db) {}
  // Creates the tables when missing. "" on success.
  std::string Migrate();

  // Each write answers "" on success, else a sentence saying why not.
  // passwordIterations: the slow hash's rounds; only a long random password
  // that nobody will ever type (a seeded player's) may take fewer.
  std::string Add(const std::string& name, const std::string& password, const std::string& displayName,
                  Account* made = nullptr, int passwordIterations = kPasswordIterations);
  // Removes the account with its logins, scores and friends rows.
  std::string Remove(const std::string& name);
  std::string SetPassword(const std::string& name, const std::string& password);
  // Empty bytes remove the picture; otherwise a PNG or JPEG of at most 1 MB.
  std::string SetPicture(const std::string& name, const std::string& bytes);
  std::string AddFriends(const std::string& a, const std::string& b);
  std::string RemoveFriends(const std::string& a, const std::string& b);

  std::optional<Account> ByName(const std::string& name, std::string& error);
  std::optional<Account> ById(const std::string& id, std::string& error);
  std::vector<Account> List(std::string& error);
  std::vector<Account> Friends(const std::string& id, std::string& error);
  // The other accounts that are not yet friends of `id`.
  std::vector<Account> Others(const std::string& id, std::string& error);
  std::optional<StoredPicture> Picture(const std::string& id, std::string& error);
  // The account when the password is right (and the name exists).
  std::optional<Account> CheckPassword(const std::string& name, const std::string& password, std::string& error);

  // A new access token for the account ("" on a storage failure).
  std::string IssueToken(const std::string& accountId, int64_t lifetimeSeconds);
  std::optional<Account> TokenHolder(const std::string& token, std::string& error);
  // Ends the login of this token. "" on success.
  std::string RevokeToken(const std::string& token);
  // Ends every login of the account: its access tokens and its backend
  // authentication tokens. "" on success.
  std::string EndLogins(const std::string& accountId);

  static std::string NormalName(const std::string& name);  // lower case
  static bool ValidName(const std::string& name);

 private:
  // Both accounts by name, or why not.
  std::string Both(const std::string& a, const std::string& b, Account& x, Account& y);
  std::vector<Account> Select(const std::string& where, const std::vector<DbParam>& params, std::string& error);
  Db& db_;
};

int64_t UnixSeconds();
int64_t UnixMillis();

}  // namespace zws
