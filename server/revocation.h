#pragma once
// Ending an identity account's logins and removing its data. An account
// signs in to the score backend as the backend user whose facebook_id is the
// account's id, so its logins are two kinds of token: the identity
// service's access tokens and the backend's authentication tokens. Both are
// rows in the database, so an ended login is refused at once by every
// server instance sharing it.
#include <string>

#include "server/db.h"

namespace zws {

// Deletes every identity and backend token of the account. "" on success.
std::string EndAccountLogins(Db& db, const std::string& accountId);
// Deletes the account's backend data: its tokens, its high scores, its
// friends rows and the rows naming it as someone's friend, its backend user.
// The account row itself is the caller's to delete afterwards, so that a
// removal that failed half-way can be run again. "" on success.
std::string RemoveAccountData(Db& db, const std::string& accountId);

}  // namespace zws
