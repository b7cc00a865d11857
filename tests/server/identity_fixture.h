#pragma once
// The reference server with its identity service on (no outside Graph), over
// real TLS on loopback, on SQLite or PostgreSQL. Accounts come from the
// server's own command line; the device login is confirmed through the page's
// forms as a browser would post them.
#include <fstream>
#include <thread>

#include "server_fixture.h"

namespace zws_test {

struct Http {
  int status = 0;
  std::string body;
  httplib::Headers headers;
  nlohmann::json Json() const { return nlohmann::json::parse(body, nullptr, false); }
  std::string Header(const std::string& k) const {
    auto it = headers.find(k);
    return it == headers.end() ? "" : it->second;
  }
};

class IdentityTest : public ServerTest {
 protected:
  static constexpr const char* kAppToken = "4242|c0ffee";
  static constexpr const char* kPassword = "correct horse battery";

  void SetUp() override {
    ASSERT_EQ(ca_->error(), "");
    StartIdentity({});
  }

  void StartIdentity(std::vector<std::string> extra) {
    extra.insert(extra.begin(), {"--identity", "--device-poll-seconds", "3"});
    StartServer(extra);
  }

  static std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
  }

  // Runs a server command on the running server's store; its exit status,
  // its output (standard output and error) in `out`.
  int Command(const std::vector<std::string>& args, std::string* out = nullptr, const std::string& input = "") {
    zw_test::TempDir tmp;
    std::string cmd = Quote(ZWS_BINARY) + " --data-dir " + Quote(server_->dataDir());
    if (!server_->database().empty()) cmd += " --database " + Quote(server_->database());
    for (const std::string& a : args) cmd += " " + Quote(a);
    if (!input.empty()) {
      std::ofstream(tmp.path() + "/in") << input;
      cmd += " < " + Quote(tmp.path() + "/in");
    }
    cmd += " > " + Quote(tmp.path() + "/out") + " 2>&1";
    const int status = std::system(cmd.c_str());
    if (out) *out = zw_test::ReadText(tmp.path() + "/out");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Adds an account (password kPassword); its id.
  std::string AddAccount(const std::string& name, const std::string& displayName = "") {
    std::vector<std::string> args = {"accounts", "add", name, "--password-file", "-"};
    if (!displayName.empty()) args.insert(args.end(), {"--display-name", displayName});
    std::string out;
    EXPECT_EQ(Command(args, &out, std::string(kPassword) + "\n"), 0) << out;
    const size_t at = out.find("(id ");
    return at == std::string::npos ? "" : out.substr(at + 4, 15);
  }

  Http Send(const std::string& method, const std::string& path, httplib::Headers headers = {},
            const std::string& body = "", const std::string& type = "application/x-www-form-urlencoded") {
    httplib::SSLClient cli("localhost", server_->port());
    cli.set_ca_cert_path(ca_->caFile().c_str());
    cli.enable_server_certificate_verification(true);
    cli.set_url_encode(false);
    cli.set_read_timeout(60);  // a password check is slow by design, slower still on a loaded machine
    auto res = method == "GET" ? cli.Get(path.c_str(), headers) : cli.Post(path.c_str(), headers, body, type.c_str());
    Http h;
    if (!res) return h;
    h.status = res->status;
    h.body = res->body;
    h.headers = res->headers;
    return h;
  }

  Http GraphGet(const std::string& pathAndQuery) { return Send("GET", pathAndQuery); }

  nlohmann::json DeviceLogin() {
    Http h = Send("POST", std::string("/v2.10/device/login?scope=public_profile,user_friends&access_token=") + kAppToken);
    EXPECT_EQ(h.status, 200) << h.body;
    return h.Json();
  }
  Http Poll(const std::string& code) {
    return Send("POST", "/v2.10/device/login_status?code=" + code + "&access_token=" + kAppToken);
  }
  static int ErrorCode(const Http& h) {
    auto j = h.Json();
    return j.is_object() && j.contains("error") ? j["error"].value("code", 0) : 0;
  }

  // The page's session as a browser keeps it: the cookie and the form token.
  struct PageSession {
    std::string cookie;
    std::string formToken;
  };
  PageSession OpenPage() {
    Http h = Send("GET", "/device");
    EXPECT_EQ(h.status, 200);
    PageSession s;
    const std::string set = h.Header("Set-Cookie");
    s.cookie = set.substr(0, set.find(';'));
    s.formToken = Field(h.body, "form_token");
    return s;
  }
  // The value of a hidden input in a page.
  static std::string Field(const std::string& html, const std::string& name) {
    const std::string key = "name=\"" + name + "\" value=\"";
    const size_t at = html.find(key);
    if (at == std::string::npos) return "";
    return html.substr(at + key.size(), html.find('"', at + key.size()) - at - key.size());
  }
  Http PostForm(const PageSession& s, const std::string& path, const std::string& form, const std::string& origin = "") {
    httplib::Headers h = {{"Cookie", s.cookie}};
    if (!origin.empty()) h.emplace("Origin", origin);
    return Send("POST", path, h, "form_token=" + s.formToken + "&" + form);
  }
  // Signs in on the page and answers the confirm question; the last page.
  Http ConfirmOnPage(const std::string& userCode, const std::string& account, const std::string& decision = "confirm",
                     const std::string& password = kPassword) {
    PageSession s = OpenPage();
    Http signIn = PostForm(s, "/device", "account=" + account + "&password=" + httplib::detail::encode_query_param(password) +
                                             "&user_code=" + userCode);
    if (signIn.status != 200) return signIn;
    return PostForm(s, "/device/confirm", "ticket=" + Field(signIn.body, "ticket") + "&decision=" + decision);
  }

  // A user access token for the account, through the whole device login.
  std::string TokenFor(const std::string& account) {
    nlohmann::json codes = DeviceLogin();
    Http page = ConfirmOnPage(codes["user_code"], account);
    EXPECT_EQ(page.status, 200) << page.body;
    Http got = Poll(codes["code"]);
    EXPECT_EQ(got.status, 200) << got.body;
    auto j = got.Json();
    return j.is_object() && j.contains("access_token") ? j["access_token"].get<std::string>() : "";
  }

  static void WaitInterval() { std::this_thread::sleep_for(std::chrono::milliseconds(3000)); }
};

}  // namespace zws_test
