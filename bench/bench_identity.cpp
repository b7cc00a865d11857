// The identity service as the game reaches it: the server's own process over
// TLS on loopback with --identity, one client making sequential requests on
// one keep-alive connection. Measures "/me" with a user access token and the
// device-login status poll (answered "slow down" or "pending": the poll's
// whole path, the code's lookup and its poll time written). SQLite storage.
// Counters: req/s, and p50_us / p99_us of the request latency.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/latency.h"
#include "support/server_process.h"
#include "support/test_ca.h"

namespace {

// Sent with the device login and status requests; "/me" uses alice's token instead.
constexpr const char* kAppToken = "4242|c0ffee";
// Contains spaces, so it goes into the password file as it is but must be encoded for the login
// form.
constexpr const char* kPassword = "correct horse battery";

// One keep-alive TLS connection to the server. Call reduces a reply to its status and body, while
// Get returns the whole reply for callers that need its headers.
class Client {
 public:
  // Certificate checking is on, so the server's certificate must come from the test CA and be
  // valid for "localhost". Paths are sent exactly as written, which leaves any encoding to the
  // caller. TCP_NODELAY keeps small requests from being held back, which would show up as latency.
  Client(int port, const std::string& caFile) : cli_("localhost", port) {
    cli_.set_ca_cert_path(caFile.c_str());
    cli_.enable_server_certificate_verification(true);
    cli_.set_url_encode(false);
    cli_.set_keep_alive(true);
    cli_.set_tcp_nodelay(true);
  }
  // Any method other than "GET" is sent as a form POST. When no reply arrives the status is 0,
  // which no real answer has.
  std::pair<int, std::string> Call(const std::string& method, const std::string& path, const httplib::Headers& h = {},
                                   const std::string& body = "") {
    auto res = method == "GET" ? cli_.Get(path, h) : cli_.Post(path, h, body, "application/x-www-form-urlencoded");
    if (!res) return {0, ""};
    return {res->status, res->body};
  }
  httplib::Result Get(const std::string& path) { return cli_.Get(path); }

 private:
  httplib::SSLClient cli_;
};

// Plain text search that needs name directly followed by value: name="ticket" value="ab12" gives
// ab12. A missing field gives an empty string.
std::string HiddenField(const std::string& html, const std::string& name) {
  const std::string key = "name=\"" + name + "\" value=\"";
  const size_t at = html.find(key);
  if (at == std::string::npos) return "";
  return html.substr(at + key.size(), html.find('"', at + key.size()) - at - key.size());
}

// The running server, its certificates and a logged-in user, shared by both benchmarks. The order
// of the members matters: ca must exist before cert is issued from it, and the server is destroyed
// before either. A non-empty error means the set-up stopped early and the rest must not be used.
struct Stand {
  zw_test::TestCa ca;
  zws::CertFiles cert = ca.Issue("server");
  std::unique_ptr<zw_test::ServerProcess> server;
  std::string error;
  std::string token;  // alice's access token

  Stand() {
    if (!ca.error().empty()) {
      error = "cannot make the test CA: " + ca.error();
      return;
    }
    server = std::make_unique<zw_test::ServerProcess>(zw_test::ServerSetup{
        .certPath = cert.certPath,
        .keyPath = cert.keyPath,
        .extra = {"--identity", "--requests-per-minute", "0", "--logins-per-minute", "0", "--device-poll-seconds", "1"}});
    if (server->port() == 0) {
      error = "the server did not start (see " + server->log() + ")";
      return;
    }
    const std::string pw = server->dataDir() + "/pw";
    // The temporary stream is closed at the end of this statement, so the password is on file
    // before the command below reads it.
    std::ofstream(pw) << kPassword << "\n";
    // The account is added by a second run of the server binary on the running server's data
    // folder. The quotes keep paths with spaces whole for the shell.
    const std::string cmd = std::string("'") + ZWS_BINARY + "' --data-dir '" + server->dataDir() +
                            "' accounts add alice --password-file '" + pw + "' > /dev/null";
    if (std::system(cmd.c_str()) != 0) {
      error = "cannot add an account";
      return;
    }
    token = DeviceLogin();
    if (token.empty()) error = "the device login gave no token (see " + server->log() + ")";
  }
  Client NewClient() const { return Client(server->port(), ca.caFile()); }

  // A fresh device code; its "code" and "user_code".
  nlohmann::json NewCode(Client& c) {
    auto [status, body] = c.Call("POST", std::string("/v2.10/device/login?access_token=") + kAppToken);
    // Parsing without exceptions gives a discarded value for bad JSON, and any other status gives
    // null. Neither is an object, which is what DeviceLogin tests.
    return status == 200 ? nlohmann::json::parse(body, nullptr, false) : nlohmann::json();
  }

  // Plays both sides of the login: as the device it asks for a code pair, as the browser it signs
  // alice in with the user code and confirms with the ticket from the reply, and as the device
  // again it collects the token. An empty result means failure.
  std::string DeviceLogin() {
    Client c = NewClient();
    nlohmann::json codes = NewCode(c);
    if (!codes.is_object()) return "";
    auto page = c.Get("/device");
    if (!page) return "";
    // Only the part before the first semicolon goes back to the server: "a=1; Path=/" becomes
    // "a=1". Both form posts send it along with the form token from the same page.
    const std::string cookie = page->get_header_value("Set-Cookie").substr(0, page->get_header_value("Set-Cookie").find(';'));
    const std::string form = "form_token=" + HiddenField(page->body, "form_token");
    auto [s1, confirm] = c.Call("POST", "/device", {{"Cookie", cookie}},
                                form + "&account=alice&password=" + httplib::detail::encode_query_param(kPassword) +
                                    "&user_code=" + codes["user_code"].get<std::string>());
    auto [s2, done] =
        c.Call("POST", "/device/confirm", {{"Cookie", cookie}}, form + "&decision=confirm&ticket=" + HiddenField(confirm, "ticket"));
    auto [s3, got] = c.Call("POST", "/v2.10/device/login_status?code=" + codes["code"].get<std::string>() +
                                        "&access_token=" + kAppToken);
    if (s3 != 200) return "";
    return nlohmann::json::parse(got, nullptr, false).value("access_token", "");
  }
};

// Built on first use and kept until exit, so the server start and login happen once, outside the
// timed loops, even though the library may call a benchmark function several times.
Stand& TheStand() {
  static Stand stand;
  return stand;
}

void BM_Me(benchmark::State& state) {
  Stand& stand = TheStand();
  if (!stand.error.empty()) {
    state.SkipWithError(stand.error.c_str());
    return;
  }
  Client c = stand.NewClient();
  const std::string path = "/v2.10/me?access_token=" + stand.token;
  zw_bench::MeasureLatency(state, [&] { return c.Call("GET", path).first; });
}

void BM_DeviceStatusPoll(benchmark::State& state) {
  Stand& stand = TheStand();
  if (!stand.error.empty()) {
    state.SkipWithError(stand.error.c_str());
    return;
  }
  Client c = stand.NewClient();
  // Nobody confirms this code, so the polls keep getting the waiting answers and never a token.
  nlohmann::json codes = stand.NewCode(c);
  const std::string path =
      "/v2.10/device/login_status?code=" + codes.value("code", "") + "&access_token=" + std::string(kAppToken);
  zw_bench::MeasureLatency(state, [&] {
    auto [status, body] = c.Call("POST", path);
    const bool expected = body.find("1349172") != std::string::npos || body.find("1349174") != std::string::npos;
    // A 400 carrying one of the two expected numbers is the normal answer here and is passed on as
    // 200. A 400 with any other body stays 400.
    return status == 400 && expected ? 200 : status;
  });
}

}  // namespace

// The work is done in the server's process, which this process's CPU time would miss, so
// wall-clock time is used.
BENCHMARK(BM_Me)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeviceStatusPoll)->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
