/*
 * Runs lists of DELETE statements, each with the account id as its one parameter, and stops at the
 * first that fails, returning its error. No transaction is opened here, so earlier deletes may
 * already stand; a repeated call passes over rows that are gone.
 */
#include "server/revocation.h"

namespace zws {
namespace {

constexpr const char* kUsers = "(SELECT id FROM users WHERE facebook_id = ?)";

std::string Run(Db& db, const std::string& sql, const std::string& accountId) {
  DbResult r = db.Exec(sql, {accountId});
  return r.ok ? "" : r.error;
}

}  // namespace

std::string EndAccountLogins(Db& db, const std::string& accountId) {
  for (const std::string& sql : {std::string("DELETE FROM identity_tokens WHERE account_id = ?"),
                                 std::string("DELETE FROM tokens WHERE user_id IN ") + kUsers}) {
    if (std::string e = Run(db, sql, accountId); !e.empty()) return e;
  }
  return "";
}

std::string RemoveAccountData(Db& db, const std::string& accountId) {
  if (std::string e = EndAccountLogins(db, accountId); !e.empty()) return e;
  // The users row goes last: kUsers finds the backend user through it, so once it is gone the
  // other deletes would match nothing.
  for (const std::string& sql : {std::string("DELETE FROM highscores WHERE \"userId\" IN ") + kUsers,
                                 std::string("DELETE FROM friends WHERE \"userId\" IN ") + kUsers,
                                 std::string("DELETE FROM friends WHERE \"facebookFriendId\" = ?"),
                                 std::string("DELETE FROM users WHERE facebook_id = ?")}) {
    if (std::string e = Run(db, sql, accountId); !e.empty()) return e;
  }
  return "";
}

}  // namespace zws
