// The network module against loopback servers: replies arrive in a later
// frame, once; time-outs, refused connections and certificates fail cleanly;
// a destroyed requester hears nothing, and exit cancels what still runs.
#include "engine/net/http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/world.h"
#include "support/loopback_server.h"
#include "support/test_ca.h"

namespace {

using zw::net::Http;
using zw::net::HttpRequest;
using zw::net::HttpResponse;

// Plays HTTP requests against local servers through a headless engine. The tests send on behalf of
// a Requester component and must keep running frames, since replies are awaited by stepping the
// engine. The fixture's engine owns the module and the requester, so both raw pointers are dead
// once the engine is reset. Server handlers run beside the test, so a Gate holds them where a
// request has to stay unfinished, and handlers are registered before the server starts.
class Requester : public zw::Component {
 public:
  std::function<void()> onUpdate;  // runs once, in the next Update
  void Update() override {
    // The exchange empties the member before the call, so the function runs once and may set a new
    // onUpdate for the following frame without it being wiped.
    if (auto f = std::exchange(onUpdate, nullptr)) f();
  }
};

// Holds a handler until the test lets it go (or a second passes).
class Gate {
 public:
  // Returns at once if the gate is already open. After one second it gives up without telling its
  // caller, so a test that stops early cannot hold a handler for ever.
  void Wait() {
    std::unique_lock lock(m_);
    // The predicate covers spurious wake-ups and an Open that came before the Wait.
    cv_.wait_for(lock, std::chrono::seconds(1), [this] { return open_; });
  }
  void Open() {
    {
      std::lock_guard lock(m_);
      open_ = true;
    }
    // Notified after the lock is released, so a woken handler does not run straight into a mutex
    // that is still held.
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  // Never goes back to false: one Open releases every handler waiting now and any that arrives
  // later.
  bool open_ = false;
};

// A headless engine with the modules this test links (core and net).
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zw::EngineConfig cfg;
    cfg.fixedDt = 1 / 60.f;
    engine_ = std::make_unique<zw::Engine>(cfg);
    // Read after the engine is built, because building it is what creates the module. A null here
    // is fatal and keeps the test body from running.
    http_ = Http::Current();
    ASSERT_NE(http_, nullptr);
    zw::GameObject* o = world().CreateObject({.name = "Requester"});
    requester_ = o->AddComponent<Requester>();
  }
  // Runs after the test body has returned, when the locals captured by its callbacks are gone.
  // Resetting an empty pointer does nothing, so a test may destroy the engine earlier itself.
  void TearDown() override { engine_.reset(); }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame();
  }
  zw::World& world() { return engine_->world(); }

  // Sends req and runs frames until it reports (at most about 5 s).
  std::optional<HttpResponse> Fetch(HttpRequest req, int* calls = nullptr) {
    std::optional<HttpResponse> got;
    // Success and failure both come through this one callback, so either ends the loop below.
    http_->Send(requester_, std::move(req), [&got, calls](const HttpResponse& r) {
      got = r;
      if (calls) ++*calls;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!got && std::chrono::steady_clock::now() < deadline) {
      engine_->RunFrame();
      // The pause leaves the server time to answer instead of spinning through frames; it also
      // bounds the wait to roughly 5000 frames.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Empty if the deadline passed, so callers assert on it before they look inside.
    return got;
  }

  std::unique_ptr<zw::Engine> engine_;
  Http* http_ = nullptr;
  Requester* requester_ = nullptr;
};

TEST_F(HttpTest, OneRequestReportsOnceInALaterFrame) {
  zw_test::LoopbackServer srv;
  // Written by the handler before its reply goes out and read only after that reply has arrived.
  std::string seenBody, seenHeader, seenMethod;
  srv.server().Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
    seenBody = req.body;
    seenHeader = req.get_header_value("X-Test");
    seenMethod = req.method;
    res.status = 201;
    res.set_content("{\"ok\":true}", "application/json");
  });
  ASSERT_TRUE(srv.Start());

  int calls = 0, sentFrame = -1, reportedFrame = -1;
  std::optional<HttpResponse> got;
  // Sending from Update puts the request in the middle of a frame, the place where a report in the
  // same frame would show.
  requester_->onUpdate = [&] {
    sentFrame = engine_->time().frameCount();
    http_->Send(requester_,
                {.method = "POST", .url = srv.Url() + "/echo", .headers = {{"X-Test", "yes"}}, .body = "{\"a\":1}"},
                [&](const HttpResponse& r) {
                  got = r;
                  reportedFrame = engine_->time().frameCount();
                  ++calls;
                });
  };
  RunFrames(1);
  // The request must still count as in flight when its own frame ends, however fast the server
  // answers.
  EXPECT_EQ(http_->InFlight(), 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!got && std::chrono::steady_clock::now() < deadline) engine_->RunFrame();
  ASSERT_TRUE(got);
  EXPECT_GT(reportedFrame, sentFrame);
  EXPECT_FALSE(got->failed) << got->error;
  EXPECT_EQ(got->status, 201);
  EXPECT_EQ(got->body, "{\"ok\":true}");
  EXPECT_EQ(got->url, srv.Url() + "/echo");
  EXPECT_EQ(seenBody, "{\"a\":1}");
  EXPECT_EQ(seenHeader, "yes");
  EXPECT_EQ(seenMethod, "POST");
  // Extra frames give a second report the chance to appear; it would raise calls to 2.
  RunFrames(5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(http_->InFlight(), 0);
}

// Here failed means that no reply was obtained. A 409 is a complete reply, so its status and body
// must come through untouched.
TEST_F(HttpTest, ErrorStatusIsAReplyNotAFailure) {
  zw_test::LoopbackServer srv;
  srv.server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 409;
    res.set_content("conflict", "text/plain");
  });
  ASSERT_TRUE(srv.Start());
  auto got = Fetch({.url = srv.Url() + "/missing"});
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->failed);
  EXPECT_EQ(got->status, 409);
  EXPECT_EQ(got->body, "conflict");
}

TEST_F(HttpTest, TimeOutRefusedAndOverlongReplyFailWithoutStatus) {
  zw_test::LoopbackServer srv;
  Gate gate;
  srv.server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    gate.Wait();
    res.set_content("late", "text/plain");
  });
  srv.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(5000, 'x'), "text/plain");
  });
  ASSERT_TRUE(srv.Start());

  // The handler holds its reply for up to a second, so the limit of 200 ms runs out first.
  auto slow = Fetch({.url = srv.Url() + "/slow", .totalTimeoutMs = 200});
  // Opened before the assertions, so the handler is let go even when one of them ends the test.
  gate.Open();
  ASSERT_TRUE(slow);
  EXPECT_TRUE(slow->failed);
  EXPECT_EQ(slow->status, 0);
  // Leaves out the first letter so that both "Timed out" and "timed out" match.
  EXPECT_NE(slow->error.find("imed out"), std::string::npos) << slow->error;

  // Nothing listens on this port. Only the presence of an error text is checked, not its wording.
  auto refused = Fetch({.url = "http://127.0.0.1:" + std::to_string(zw_test::ClosedPort()) + "/"});
  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->failed);
  EXPECT_EQ(refused->status, 0);
  EXPECT_FALSE(refused->error.empty());

  // The body has 5000 bytes against a limit of 1000, and the error must name that limit.
  auto big = Fetch({.url = srv.Url() + "/big", .maxReplyBytes = 1000});
  ASSERT_TRUE(big);
  EXPECT_TRUE(big->failed);
  EXPECT_NE(big->error.find("longer than 1000"), std::string::npos) << big->error;
}

TEST_F(HttpTest, ADestroyedRequesterHearsNothing) {
  zw_test::LoopbackServer srv;
  Gate gate;
  std::atomic<int> served{0};
  srv.server().Get("/wait", [&](const httplib::Request&, httplib::Response& res) {
    gate.Wait();
    ++served;
    res.set_content("done", "text/plain");
  });
  ASSERT_TRUE(srv.Start());

  bool called = false;
  http_->Send(requester_, {.url = srv.Url() + "/wait"}, [&](const HttpResponse&) { called = true; });
  RunFrames(3);  // the request is on its way
  // The handler is still held at the gate, so the requester dies with its reply outstanding.
  world().Destroy(&requester_->gameObject());
  RunFrames(2);  // gone at the end of a frame; its transfer is dropped at the next poll
  EXPECT_EQ(http_->InFlight(), 0);
  // Lets the server finish its answer, then runs more frames, in which a late callback would show.
  gate.Open();
  RunFrames(20);
  EXPECT_FALSE(called);
}

TEST_F(HttpTest, ExitCancelsRequestsInFlight) {
  zw_test::LoopbackServer srv;
  Gate gate;
  srv.server().Get("/wait", [&](const httplib::Request&, httplib::Response& res) {
    gate.Wait();
    res.set_content("done", "text/plain");
  });
  ASSERT_TRUE(srv.Start());
  bool called = false;
  // Several requests, so that cancelling has to cover more than the first one.
  for (int i = 0; i < 3; ++i)
    http_->Send(requester_, {.url = srv.Url() + "/wait"}, [&](const HttpResponse&) { called = true; });
  RunFrames(3);
  // The gate is still closed, so the replies are outstanding when the engine goes. From here on
  // http_ and requester_ must not be used.
  engine_.reset();  // no callback, nothing leaked (the sanitizer run checks)
  gate.Open();
  EXPECT_FALSE(called);
}

TEST_F(HttpTest, CertificatesAreVerified) {
  zw_test::TestCa ca;
  ASSERT_EQ(ca.error(), "");
  // A second authority: what it issues does not chain to the first one's certificate.
  zw_test::TestCa stranger("Unknown CA");
  zws::CertFiles good = ca.Issue("good");
  // Signed by the right authority but issued for another host than the localhost in the URL.
  zws::CertFiles wrongName = ca.Issue("wrong", {"elsewhere.invalid"}, {});
  zws::CertFiles unknown = stranger.Issue("unknown");

  struct Case {
    const char* name;
    zws::CertFiles cert;
    std::string caFile;
    bool ok;
  };
  // Only the first row may succeed; each of the others differs from it in a single respect, so a
  // failure points at one check.
  const Case cases[] = {
      {"signed by the added CA", good, ca.caFile(), true},
      {"no CA added", good, "", false},
      {"for another name", wrongName, ca.caFile(), false},
      {"signed by an unknown CA", unknown, ca.caFile(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The certificate is given at construction, so every case needs a server of its own.
    zw_test::LoopbackServer srv(c.cert.certPath, c.cert.keyPath);
    std::atomic<int> hits{0};
    srv.server().Get("/hello", [&](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content("hi", "text/plain");
    });
    ASSERT_TRUE(srv.Start());
    // The host name in the URL is what the certificate is checked against, hence localhost and not
    // a numeric address.
    auto got = Fetch({.url = srv.Url("localhost") + "/hello", .caFile = c.caFile});
    ASSERT_TRUE(got);
    EXPECT_EQ(!got->failed, c.ok) << got->error;
    EXPECT_EQ(got->status, c.ok ? 200 : 0);
    EXPECT_EQ(hits.load(), c.ok ? 1 : 0);  // a refused server hears no request
  }
}

}  // namespace

namespace {

TEST_F(HttpTest, RedirectsAreFollowedOnlyWhenAsked) {
  zw_test::LoopbackServer srv;
  srv.server().Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/here"); });
  srv.server().Get("/here", [](const httplib::Request&, httplib::Response& res) { res.set_content("arrived", "text/plain"); });
  ASSERT_TRUE(srv.Start());
  // Without the option the redirect itself is the reply, and its status 302 is handed to the
  // caller.
  std::optional<HttpResponse> plain = Fetch({.url = srv.Url() + "/moved"});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status, 302);
  std::optional<HttpResponse> followed = Fetch({.url = srv.Url() + "/moved", .followRedirects = true});
  ASSERT_TRUE(followed);
  EXPECT_EQ(followed->status, 200);
  EXPECT_EQ(followed->body, "arrived");
}

TEST(RedactUrl, SecretQueryValuesAreHidden) {
  // Parameter names must match whole, so my_access_token stays. An empty value is still replaced,
  // several secrets in one query are each replaced, and the other parameters and the fragment
  // survive.
  const std::pair<const char*, const char*> cases[] = {
      {"https://g.example/v2.10/me?access_token=SECRET", "https://g.example/v2.10/me?access_token=<redacted>"},
      {"https://g.example/x?fields=a,b&access_token=SECRET&limit=2",
       "https://g.example/x?fields=a,b&access_token=<redacted>&limit=2"},
      {"https://g.example/x?access_token=", "https://g.example/x?access_token=<redacted>"},
      {"https://g.example/s?code=C1&access_token=T#frag", "https://g.example/s?code=<redacted>&access_token=<redacted>#frag"},
      {"https://g.example/x?my_access_token=keep", "https://g.example/x?my_access_token=keep"},
      {"https://g.example/no/query", "https://g.example/no/query"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(zw::net::RedactUrl(in), want) << in;
}

}  // namespace
