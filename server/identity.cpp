/*
 * Answers Graph-style JSON requests from the local account store and turns approved device logins
 * into access tokens. Handle routes by path and method: the device calls check an app token, while
 * account queries go through Holder, which resolves the user token and charges the rate limit
 * before Profile or FriendList builds the answer. Pictures addressed by account id skip that step.
 * Storage calls report trouble through a separate string, so it has to be read before an empty
 * result is taken as not found. Me and Friends use the same store directly for callers inside the
 * server.
 */
#include "server/identity.h"

#include <nlohmann/json.hpp>
#include <regex>

#include "server/avatar.h"
#include "server/client_address.h"
#include "server/log.h"
#include "server/secret.h"

namespace zws {
namespace {

using nlohmann::ordered_json;

// The replace handler puts U+FFFD where text is not valid UTF-8; the default would throw. Paths
// and field names cut at 64 bytes for an error text can end in the middle of a character.
std::string Dump(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

std::string Param(const GraphRequest& req, const std::string& key) {
  auto it = req.params.find(key);
  return it == req.params.end() ? "" : it->second;
}

// A decimal number in [lo, hi]; nullopt for anything else.
std::optional<int> Number(const std::string& text, int lo, int hi) {
  // Six digits at the most keep v at 999999 or below, so the sum cannot overflow an int. Leading
  // zeros are accepted: "007" gives 7.
  if (text.empty() || text.size() > 6) return std::nullopt;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

struct Fields {
  bool id = false, name = false, firstName = false, picture = false;
  int pictureWidth = 100, pictureHeight = 100;
};

// "id,name,picture.width(100).height(100)"; "" on success, else what is wrong.
std::string ParseFields(const std::string& text, bool allowPicture, Fields& out) {
  // kPicture checks the whole field and lets modifiers repeat in any order; kModifier then walks
  // them one at a time, so the last width or height wins. Four digits can still be 9999, which is
  // why Number checks the range again.
  static const std::regex kPicture(R"(picture((\.(width|height)\([0-9]{1,4}\))*))");
  static const std::regex kModifier(R"(\.(width|height)\(([0-9]{1,4})\))");
  size_t start = 0;
  // The test is <= so that the piece after a trailing comma is looked at too: "id," yields "id"
  // and then "", which is refused as an unknown field, as is an empty list. After the last piece
  // start is size + 1 and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string f = text.substr(start, end - start);
    if (f == "id") {
      out.id = true;
    } else if (f == "name") {
      out.name = true;
    } else if (f == "first_name") {
      out.firstName = true;
    } else if (allowPicture && std::regex_match(f, kPicture)) {
      out.picture = true;
      for (auto m = std::sregex_iterator(f.begin(), f.end(), kModifier); m != std::sregex_iterator(); ++m) {
        auto v = Number((*m)[2].str(), 1, 1024);
        if (!v) return "picture sizes are 1 to 1024";
        ((*m)[1].str() == "width" ? out.pictureWidth : out.pictureHeight) = *v;
      }
    } else {
      return "(#100) Tried accessing nonexisting field (" + f.substr(0, 64) + ")";
    }
    start = end + 1;
  }
  return "";
}

// Every object carries its id, asked for or not.
ordered_json Person(const Account& a, const Fields& f, const std::string& base) {
  ordered_json o;
  o["id"] = a.id;
  if (f.name) o["name"] = a.displayName;
  if (f.firstName) o["first_name"] = a.FirstName();
  if (f.picture) {
    // The address leads back to the id's picture route in Handle, which needs no token, so a
    // client can load it as a plain image. Sizes the request did not name stay at 100.
    o["picture"]["data"] = {{"width", f.pictureWidth},
                            {"height", f.pictureHeight},
                            {"is_silhouette", !a.hasPicture},
                            {"url", base + "/" + a.id + "/picture?width=" + std::to_string(f.pictureWidth) +
                                        "&height=" + std::to_string(f.pictureHeight)}};
  }
  return o;
}

// Ids stay text and are only checked for 1 to 20 digits, so a long one is not converted to a
// number that could overflow.
bool IsAccountId(const std::string& s) {
  if (s.empty() || s.size() > 20) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// The limiters read their rates from config_, not from the moved-from parameter. This works
// because config_ is declared before them in the class and so is initialized first.
Identity::Identity(Accounts& accounts, DeviceFlow& flow, IdentityConfig config)
    : accounts_(accounts),
      flow_(flow),
      config_(std::move(config)),
      requests_(config_.requestsPerMinute),
      deviceLogins_(config_.deviceLoginsPerMinute) {}

HttpReply Identity::GraphError(int status, int code, const std::string& message, int subcode,
                               const std::string& userTitle, const std::string& userMessage) {
  ordered_json e;
  e["message"] = message;
  e["type"] = "OAuthException";
  e["code"] = code;
  if (subcode) e["error_subcode"] = subcode;
  if (!userTitle.empty()) e["error_user_title"] = userTitle;
  if (!userMessage.empty()) e["error_user_msg"] = userMessage;
  ordered_json j;
  j["error"] = e;
  return {status, Dump(j)};
}

std::string Identity::BaseUrl(const GraphRequest& req) const {
  return config_.publicUrl.empty() ? req.requestBase : config_.publicUrl;
}

std::optional<Account> Identity::Holder(const GraphRequest& req, HttpReply& error) {
  std::string token = Param(req, "access_token");
  if (token.empty()) token = req.bearer;
  if (token.empty()) {
    error = GraphError(400, 2500, "An active access token must be used to query information about the current user.");
    return std::nullopt;
  }
  std::string why;
  std::optional<Account> who = accounts_.TokenHolder(token, why);
  // A filled why means the store failed, which says nothing about the token: answering 401 here
  // would tell a client with a good login that it is invalid.
  if (!why.empty()) {
    Log("identity: storage error: " + why);
    error = GraphError(500, 2, "Service temporarily unavailable");
    return std::nullopt;
  }
  if (!who) {
    error = GraphError(401, 190, "Invalid OAuth access token.");
    return std::nullopt;
  }
  // Counted per account, and only once the token is known to be one: made-up
  // tokens make no buckets.
  if (!requests_.Allow("account:" + who->id)) {
    error = GraphError(429, 4, "Application request limit reached");
    return std::nullopt;
  }
  return who;
}

// Order matters here: the device paths and the logout are settled before the GET check, since they
// use other methods, and id pictures are settled before Holder, since they need no token. The path
// must begin with "/", as substr(1) throws on an empty string.
HttpReply Identity::Handle(const GraphRequest& req) {
  const std::string& p = req.path;
  if (p == "/device/login" || p == "/device/login_status") {
    if (req.method != "POST") return GraphError(405, 100, "This request must be a POST.");
    return p == "/device/login" ? DeviceLogin(req) : DeviceStatus(req);
  }
  if (p == "/me/permissions" && req.method == "DELETE") {
    // A logout takes the app's permissions away: every login of the account
    // ends, its backend logins too.
    HttpReply error;
    std::optional<Account> who = Holder(req, error);
    if (!who) return error;
    if (std::string e = accounts_.EndLogins(who->id); !e.empty()) {
      Log("identity: storage error: " + e);
      return GraphError(500, 2, "Service temporarily unavailable");
    }
    Log("identity: logout of account " + who->id + ": every login of it ended");
    return {200, R"({"success":true})"};
  }
  if (req.method != "GET") return GraphError(405, 100, "Unsupported " + req.method + " request.");

  // Pictures of an id need no token.
  const size_t slash = p.find('/', 1);
  const std::string first = p.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
  const std::string rest = slash == std::string::npos ? "" : p.substr(slash);
  if (rest == "/picture" && IsAccountId(first)) return Picture(req, first);

  HttpReply error;
  if (first != "me" && !IsAccountId(first)) return GraphError(404, 803, "Unknown path components: " + p.substr(0, 64));
  std::optional<Account> holder = Holder(req, error);
  if (!holder) return error;
  if (first == "me") {
    if (rest.empty()) return Profile(req, *holder);
    if (rest == "/friends") return FriendList(req, *holder, false);
    if (rest == "/invitable_friends") return FriendList(req, *holder, true);
    if (rest == "/picture") return Picture(req, holder->id);
    return GraphError(404, 803, "Unknown path components: " + p.substr(0, 64));
  }
  if (!rest.empty()) return GraphError(404, 803, "Unknown path components: " + p.substr(0, 64));
  std::string why;
  // The token only has to be valid: profiles of other accounts are answered by id without a
  // friendship check.
  std::optional<Account> other = accounts_.ById(first, why);
  if (!why.empty()) return GraphError(500, 2, "Service temporarily unavailable");
  if (!other) return GraphError(404, 803, "(#803) Some of the aliases you requested do not exist: " + first);
  return Profile(req, *other);
}

// Without a fields parameter id and name are answered. Picture fields are not allowed here, so a
// picture in the list gives the same error as an unknown field.
HttpReply Identity::Profile(const GraphRequest& req, const Account& who) {
  Fields f;
  const auto fields = req.params.find("fields");
  if (fields == req.params.end()) {
    f.id = f.name = true;
  } else if (std::string e = ParseFields(fields->second, false, f); !e.empty()) {
    return GraphError(400, 100, e);
  }
  return {200, Dump(Person(who, f, BaseUrl(req)))};
}

HttpReply Identity::FriendList(const GraphRequest& req, const Account& who, bool invitable) {
  Fields f;
  const auto fields = req.params.find("fields");
  if (fields == req.params.end()) {
    f.id = f.name = true;
    f.picture = invitable;
  } else if (std::string e = ParseFields(fields->second, invitable, f); !e.empty()) {
    return GraphError(400, 100, e);
  }
  int limit = invitable ? 250 : 5000;
  if (const auto l = req.params.find("limit"); l != req.params.end()) {
    auto v = Number(l->second, 1, 5000);
    if (!v) return GraphError(400, 100, "(#100) limit must be a number from 1 to 5000");
    limit = *v;
  }
  std::string why;
  std::vector<Account> list = invitable ? accounts_.Others(who.id, why) : accounts_.Friends(who.id, why);
  if (!why.empty()) {
    Log("identity: storage error: " + why);
    return GraphError(500, 2, "Service temporarily unavailable");
  }
  ordered_json j;
  j["data"] = ordered_json::array();
  const std::string base = BaseUrl(req);
  // The limit only shortens data; total_count still gives the whole list. Seven friends with
  // limit=5 give five entries and a count of 7.
  for (size_t i = 0; i < list.size() && i < static_cast<size_t>(limit); ++i) j["data"].push_back(Person(list[i], f, base));
  if (!invitable) j["summary"]["total_count"] = list.size();
  return {200, Dump(j)};
}

// The size comes from type first and is then overridden by width or height, but a wrong type is
// refused even when both are given. With none of them it is 50 by 50.
HttpReply Identity::Picture(const GraphRequest& req, const std::string& id) {
  int width = 50, height = 50;
  const std::string type = Param(req, "type");
  if (!type.empty()) {
    if (type == "small" || type == "square") width = height = 50;
    else if (type == "normal") width = height = 100;
    else if (type == "large") width = height = 200;
    else return GraphError(400, 100, "(#100) type must be one of small, normal, album, large, square");
  }
  const std::string w = Param(req, "width"), h = Param(req, "height");
  if (!w.empty() || !h.empty()) {
    auto wv = w.empty() ? std::nullopt : Number(w, 1, 1024);
    auto hv = h.empty() ? std::nullopt : Number(h, 1, 1024);
    if ((!w.empty() && !wv) || (!h.empty() && !hv)) return GraphError(400, 100, "(#100) width and height are 1 to 1024");
    // At least one of the two is set by now, so *hv is read only when it holds a value. width=80
    // alone gives 80 by 80.
    width = wv ? *wv : *hv;  // one alone gives a square
    height = hv ? *hv : width;
  }
  std::string why;
  std::optional<Account> who = accounts_.ById(id, why);
  if (!why.empty()) return GraphError(500, 2, "Service temporarily unavailable");
  if (!who) return GraphError(404, 803, "(#803) Some of the aliases you requested do not exist: " + id);
  // A stored picture goes out with its own bytes and type, without scaling to the asked size; a
  // failed read falls through to the generated avatar instead of failing the request.
  if (who->hasPicture) {
    std::optional<StoredPicture> own = accounts_.Picture(id, why);
    if (own) return {200, std::move(own->bytes), own->contentType};
    Log("identity: picture of " + id + " not readable (" + why + "); answering the generated one");
  }
  return {200, AvatarPng(who->id, who->displayName, width, height, config_.fontPath), "image/png"};
}

// Both sides of the bar must be non-empty: "5|ab" has the form, "|ab" and "5|" do not. With
// nothing configured the form alone is enough; otherwise the whole string must match, compared in
// constant time so the timing does not show how much of it was right.
bool Identity::AppTokenOk(const GraphRequest& req) const {
  const std::string token = Param(req, "access_token");
  const size_t bar = token.find('|');
  if (bar == std::string::npos || bar == 0 || bar + 1 == token.size()) return false;
  if (config_.appId.empty() && config_.clientToken.empty()) return true;
  return ConstantTimeEquals(token, config_.appId + "|" + config_.clientToken);
}

HttpReply Identity::DeviceLogin(const GraphRequest& req) {
  if (Param(req, "access_token").empty())
    return GraphError(400, 2500, "An app access token (APP_ID|CLIENT_TOKEN) is required.");
  if (!AppTokenOk(req)) return GraphError(401, 190, "Invalid OAuth access token.");
  // Charged after the app token check, so refused tokens do not use up an address's share of
  // device codes.
  if (!deviceLogins_.Allow("device:" + AddressKey(req.clientAddress))) return GraphError(429, 4, "Application request limit reached");
  std::optional<DeviceCodes> codes = flow_.Start();
  if (!codes) return GraphError(500, 2, "Service temporarily unavailable");
  ordered_json j;
  j["code"] = codes->code;
  j["user_code"] = codes->userCode;
  j["verification_uri"] = BaseUrl(req) + "/device";
  j["expires_in"] = codes->expiresIn;
  j["interval"] = codes->interval;
  return {200, Dump(j)};
}

HttpReply Identity::DeviceStatus(const GraphRequest& req) {
  if (Param(req, "access_token").empty())
    return GraphError(400, 2500, "An app access token (APP_ID|CLIENT_TOKEN) is required.");
  if (!AppTokenOk(req)) return GraphError(401, 190, "Invalid OAuth access token.");
  const std::string code = Param(req, "code");
  if (code.empty()) return GraphError(400, 100, "(#100) The parameter code is required");
  std::string accountId;
  // Approved is the only state that leaves the switch; the others answer an error, and the device
  // tells pending, too fast, expired and declined apart by subcode. accountId is not used before
  // Approved is known.
  switch (flow_.Poll(code, accountId)) {
    case PollState::Pending:
      return GraphError(400, 31, "This request requires the user to take a pending action", 1349174,
                        "Device Login Authorization Pending", "Please confirm your device login.");
    case PollState::SlowDown:
      return GraphError(400, 17, "User request limit reached", 1349172, "OAuth Device Excessive Polling",
                        "Your device is polling too frequently. Please slow down.");
    case PollState::Expired:
      return GraphError(400, 463, "The session has expired", 1349152, "Activation Code Expired",
                        "The code you entered has expired. Please start the login again.");
    case PollState::Declined:
      return GraphError(400, 200, "The user declined this device login", 1349173, "Device Login Declined",
                        "The login was declined on the confirm page.");
    case PollState::StorageError:
      return GraphError(500, 2, "Service temporarily unavailable");
    case PollState::Approved:
      break;
  }
  // The token is made here, on the device's poll after the approval, and not on the confirm page,
  // so it goes to the caller that holds the device code.
  const std::string token = accounts_.IssueToken(accountId, config_.tokenLifetimeSeconds);
  if (token.empty()) return GraphError(500, 2, "Service temporarily unavailable");
  Log("identity: device login of account " + accountId);
  ordered_json j;
  j["access_token"] = token;
  j["expires_in"] = config_.tokenLifetimeSeconds;
  return {200, Dump(j)};
}

// Nothing is counted against requests_ here, unlike in Holder. The error texts keep a broken store
// apart from a refused token.
std::optional<GraphUser> Identity::Me(const std::string& accessToken, std::string& error) {
  std::string why;
  std::optional<Account> who = accounts_.TokenHolder(accessToken, why);
  if (!why.empty()) {
    error = "the identity service cannot read its store (" + why + ")";
    return std::nullopt;
  }
  if (!who) {
    error = "the identity service refused the token";
    return std::nullopt;
  }
  return GraphUser{who->id, who->displayName};
}

std::optional<std::vector<GraphUser>> Identity::Friends(const std::string& accessToken, std::string& error) {
  std::optional<GraphUser> me = Me(accessToken, error);
  if (!me) return std::nullopt;
  std::string why;
  std::vector<Account> friends = accounts_.Friends(me->id, why);
  if (!why.empty()) {
    error = "the identity service cannot read its store (" + why + ")";
    return std::nullopt;
  }
  std::vector<GraphUser> out;
  for (const Account& a : friends) out.push_back({a.id, a.displayName});
  return out;
}

}  // namespace zws
