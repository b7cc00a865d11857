/*
 * Connects HTTP to the identity service and runs the browser side of a device login. Graph packs a
 * request into a GraphRequest and copies the reply back. On the pages, ShowForm sets a form
 * cookie, SignIn checks code and password and gets a ticket, and Confirm hands in that ticket to
 * approve or decline; the device learns the outcome by polling through Graph. Both posts must
 * carry the cookie's token as a form field as well.
 */
#include "server/identity_routes.h"

#include "server/device_page.h"
#include "server/http_client_address.h"
#include "server/log.h"
#include "server/secret.h"
#include "server/url_params.h"

namespace zws {
namespace {

constexpr const char* kCookie = "zw_form";

bool IsHex64(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Splits "a=1; zw_form=ab" at the semicolons and drops leading spaces. Comparing with the name
// plus "=" keeps a longer name such as zw_form2 from matching; the first match wins.
std::string CookieValue(const http::Request& req, const std::string& name) {
  const std::string header = req.get_header_value("Cookie");
  size_t start = 0;
  while (start < header.size()) {
    size_t end = header.find(';', start);
    if (end == std::string::npos) end = header.size();
    std::string part = header.substr(start, end - start);
    const size_t first = part.find_first_not_of(' ');
    part = first == std::string::npos ? "" : part.substr(first);
    if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
    start = end + 1;
  }
  return "";
}

std::string Get(const std::multimap<std::string, std::string>& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() ? "" : it->second;
}

// The query and, for a form post, the body's parameters.
std::multimap<std::string, std::string> Params(const http::Request& req) {
  auto params = QueryParams(req.target);
  if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
    params.merge(DecodeParams(req.body));
  return params;
}

// An eight-character code is shown in two halves, ABCD2345 as ABCD-2345; other lengths, the empty
// one included, pass unchanged.
std::string ShownCode(const std::string& normal) {
  return normal.size() == 8 ? normal.substr(0, 4) + "-" + normal.substr(4) : normal;
}

}  // namespace

// Host is client input that ends up in answered addresses, so one character outside the allowed
// set, an empty value or more than 255 characters replaces the whole host with localhost.
// CheckedFormToken compares Origin with this result.
std::string IdentityRoutes::RequestBase(const http::Request& req) const {
  std::string host = req.get_header_value("Host");
  bool ok = !host.empty() && host.size() <= 255;
  for (char c : host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
      ok = false;
  if (!ok) host = "localhost";
  return std::string(config_.plainHttp ? "http://" : "https://") + host;
}

std::string IdentityRoutes::ClientAddress(const http::Request& req) const {
  static const TrustedProxies kNone;
  return ClientAddressOf(req, config_.proxies ? *config_.proxies : kNone);
}

void IdentityRoutes::Graph(const http::Request& req, http::Response& res, const std::string& path) {
  GraphRequest g;
  g.method = req.method;
  g.path = path;
  g.params = Params(req);
  const std::string auth = req.get_header_value("Authorization");
  if (auth.rfind("Bearer ", 0) == 0) g.bearer = auth.substr(7);
  g.requestBase = RequestBase(req);
  g.clientAddress = ClientAddress(req);
  HttpReply r = identity_.Handle(g);
  res.status = r.status;
  if (r.status == 401) res.set_header("WWW-Authenticate", "OAuth \"Facebook Platform\" \"invalid_token\"");
  res.set_header("Cache-Control", "no-store");
  res.set_content(r.body, r.contentType.c_str());
}

void IdentityRoutes::Page(http::Response& res, int status, const std::string& html) const {
  res.status = status;
  // Nothing loads except the site's own stylesheet, so scripts do not run on these pages, forms
  // post only to the same origin, and other pages cannot frame them.
  res.set_header("Content-Security-Policy",
                 "default-src 'none'; style-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'");
  res.set_header("X-Frame-Options", "DENY");
  res.set_header("X-Content-Type-Options", "nosniff");
  // "same-origin": the forms' posts still name their origin (no-referrer sends "null").
  res.set_header("Referrer-Policy", "same-origin");
  res.set_header("Cache-Control", "no-store");
  res.set_content(html, "text/html; charset=utf-8");
}

void IdentityRoutes::ShowForm(const http::Request& req, http::Response& res) {
  std::string token = CookieValue(req, kCookie);
  // A well-formed cookie is reused, so a form already open in another tab stays valid. The same
  // token goes into the cookie and the page, and Path=/device makes the browser send it to
  // /device/confirm too.
  if (!IsHex64(token)) {
    token = RandomHex(32);
    res.set_header("Set-Cookie", std::string(kCookie) + "=" + token + "; Path=/device; Max-Age=3600; HttpOnly; SameSite=Strict" +
                                     (config_.plainHttp ? "" : "; Secure"));
  }
  const std::string typed = Get(QueryParams(req.target), "user_code");
  const std::string normal = DeviceFlow::NormalUserCode(typed);
  Page(res, 200, SignInPage({token, "", ShownCode(normal), ""}));
}

std::string IdentityRoutes::CheckedFormToken(const http::Request& req,
                                             const std::multimap<std::string, std::string>& form) const {
  const std::string cookie = CookieValue(req, kCookie);
  const std::string field = Get(form, "form_token");
  // The cookie's form is checked first: without that, a missing cookie and a missing field would
  // be two equal empty strings and pass.
  if (!IsHex64(cookie) || !ConstantTimeEquals(cookie, field)) return "";
  // A browser names the page a post comes from; another site's is refused.
  const std::string origin = req.get_header_value("Origin");
  // A post without an Origin header is accepted on the token alone; one that has it must match
  // scheme, host and port exactly.
  if (!origin.empty() && origin != RequestBase(req)) return "";
  return cookie;
}

void IdentityRoutes::SignIn(const http::Request& req, http::Response& res) {
  const auto form = DecodeParams(req.body);
  const std::string token = CheckedFormToken(req, form);
  if (token.empty()) {
    Page(res, 403, MessagePage("This form has expired", "Open the login page again and enter your details once more.", false));
    return;
  }
  const std::string account = Get(form, "account");
  const std::string typed = Get(form, "user_code");
  const std::string normal = DeviceFlow::NormalUserCode(typed);
  // Holds what the form shows again after an error: the shortened account name and the code, but
  // not the password. A code that does not normalize is shown as typed, up to 16 characters.
  SignInForm again{token, account.substr(0, 32), normal.empty() ? typed.substr(0, 16) : ShownCode(normal), ""};
  auto fail = [&](int status, const std::string& sentence) {
    again.error = sentence;
    Page(res, status, SignInPage(again));
  };
  const std::string address = ClientAddress(req);
  if (!pagePosts_.Allow("page:" + AddressKey(address))) return fail(429, "Too many tries. Wait a minute and try again.");
  switch (flow_.Check(typed)) {
    case CodeState::Unknown:
      return fail(400, "That code is not right. Check the code on your screen and try again.");
    case CodeState::Expired:
      return fail(400, "That code has expired. Start the login again on your device to get a new one.");
    case CodeState::Used:
      return fail(400, "That code was already used. Start the login again on your device to get a new one.");
    case CodeState::StorageError:
      return fail(500, "Something went wrong on the server. Try again in a moment.");
    case CodeState::Open:
      break;
  }
  // Wrong passwords slow down the addresses they came from, never the owner
  // on a device of their own.
  const std::string accountKey = Accounts::NormalName(account.substr(0, 64));
  const int64_t wait = delay_.WaitMs(accountKey, address, UnixMillis());
  if (wait < 0) return fail(500, "Something went wrong on the server. Try again in a moment.");
  if (wait > 0)
    return fail(429, "Too many wrong passwords from here. Wait " + std::to_string((wait + 999) / 1000) +
                         " seconds and try again.");
  std::string why;
  std::optional<Account> who = accounts_.CheckPassword(account, Get(form, "password"), why);
  if (!why.empty()) return fail(500, "Something went wrong on the server. Try again in a moment.");
  // A wrong password is reported to delay_ with the account and address and to flow_ with the
  // device code. The sentence does not say whether the name or the password was wrong.
  if (!who) {
    delay_.Failed(accountKey, address, UnixMillis());
    flow_.Failed(typed);
    Log("identity: wrong password on the device page");
    return fail(400, "That account name or password is wrong.");
  }
  delay_.Succeeded(accountKey);
  const std::string ticket = flow_.Ticket(typed, who->id);
  // The code was open at Check but can run out while the password is verified, so an empty ticket
  // is answered as an expired code.
  if (ticket.empty()) return fail(400, "That code has expired. Start the login again on your device to get a new one.");
  Page(res, 200, ConfirmPage(token, ticket, who->displayName, ShownCode(normal)));
}

void IdentityRoutes::Confirm(const http::Request& req, http::Response& res) {
  const auto form = DecodeParams(req.body);
  if (CheckedFormToken(req, form).empty()) {
    Page(res, 403, MessagePage("This form has expired", "Open the login page again and enter your details once more.", false));
    return;
  }
  const std::string decision = Get(form, "decision");
  // Anything but the two known words is refused before Decide, so a malformed post does not touch
  // the ticket.
  if (decision != "confirm" && decision != "decline") {
    Page(res, 400, MessagePage("Choose Confirm or Decline", "Open the login page again and enter your details once more.", false));
    return;
  }
  const bool approve = decision == "confirm";
  // The ticket stands for the code and the account checked in SignIn, so no password is asked
  // again. Decide names the account for a decline too; nullopt means the ticket no longer works.
  std::optional<std::string> account = flow_.Decide(Get(form, "ticket"), approve);
  if (!account) {
    Page(res, 400, MessagePage("This confirmation has expired",
                               "The code was used up or timed out. Start the login again on your device.", false));
    return;
  }
  Log(std::string("identity: device login ") + (approve ? "confirmed" : "declined") + " for account " + *account);
  if (approve) {
    Page(res, 200, MessagePage("Your device is logged in",
                               "It shows your name within a few seconds. You can close this page.", true));
  } else {
    Page(res, 200, MessagePage("Login declined", "The device was not logged in. You can close this page.", true));
  }
}

// In the versioned routes group 1 is the path after the version, so Handle sees "/me" and not
// "/v2.10/me". The handlers that capture this need the object to outlive the router's use of them.
void IdentityRoutes::Mount(http::Router& s) {
  s.Get(R"(/v2\.10(/.*))", [this](const http::Request& req, http::Response& res) { Graph(req, res, req.matches[1]); });
  s.Post(R"(/v2\.10(/.*))", [this](const http::Request& req, http::Response& res) { Graph(req, res, req.matches[1]); });
  s.Delete(R"(/v2\.10(/.*))", [this](const http::Request& req, http::Response& res) { Graph(req, res, req.matches[1]); });
  // The public picture address carries no version.
  s.Get(R"((/[0-9]{1,20}/picture))", [this](const http::Request& req, http::Response& res) {
    Graph(req, res, req.matches[1]);
  });
  s.Get("/device", [this](const http::Request& req, http::Response& res) { ShowForm(req, res); });
  s.Post("/device", [this](const http::Request& req, http::Response& res) { SignIn(req, res); });
  s.Post("/device/confirm", [this](const http::Request& req, http::Response& res) { Confirm(req, res); });
  s.Get("/device/style.css", [](const http::Request&, http::Response& res) {
    res.set_header("Cache-Control", "max-age=3600");
    res.set_content(DevicePageStyle(), "text/css; charset=utf-8");
  });
}

}  // namespace zws
