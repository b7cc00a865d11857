// The server's HTTP transport against hostile and careless clients, over
// real TLS on loopback: slow and idle connections are cut while others are
// served, framing and sizes are checked as the bytes come in, pipelined and
// kept-alive requests are all answered in order, the port is never shared,
// TLS sessions resume; the browser build's folder and cross-origin answers.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "server_fixture.h"
#include "support/raw_client.h"

namespace zws_test {
namespace {

using namespace std::chrono_literals;
using zw_test::RawClient;

// The deadlines are far below the four seconds the slow-client test lasts, so every cut falls
// inside it, and a report each second puts the cuts in the log soon afterwards.
const std::vector<std::string> kShortDeadlines = {"--header-seconds", "1.5", "--first-request-seconds", "1.5",
                                                  "--handshake-seconds", "1.5", "--report-seconds", "1"};

// The inherited SetUp starts a server without extra flags for each test. A test that needs flags
// calls StartServer again, which replaces that server and its store, so logins and scores must
// come after that call.
class TransportTest : public ServerTest {
 protected:
  // One request's raw bytes over a new TLS connection; the answer.
  std::string Raw(const std::string& bytes, std::chrono::milliseconds timeout = 10s, bool withBody = true) {
    RawClient c;
    if (!c.Connect(server_->port(), true)) return "";
    c.Send(bytes);
    // withBody is false for HEAD, whose answer announces a Content-Length but carries no body;
    // waiting for those bytes would only run into the timeout.
    return c.ReadResponse(timeout, withBody);
  }
  // The same filter as Board() in the fixture, but as raw text, so that several requests can be
  // joined into one send. In the query %27 is a quote and + a space. No Connection header is sent,
  // so under HTTP/1.1 the connection stays open for the next request.
  static std::string BoardRequest(const std::string& token, int level = 1) {
    return "GET /tables/AllTimeHighscores?$filter=(scene+eq+%271%27+and+level+eq+%27" + std::to_string(level) +
           "%27)&$orderby=score+desc&$top=50 HTTP/1.1\r\nHost: localhost\r\nX-ZUMO-AUTH: " + token + "\r\n\r\n";
  }
  std::string Log() const { return zw_test::ReadText(server_->log()); }
};

// Connections from many loopback addresses that trickle a header line now
// and then, and others that send nothing: a fixed pool of workers would be
// held by them; here each is cut at its deadline while probes are answered.
TEST_P(TransportTest, SlowAndIdleClientsAreCutWhileOthersAreServed) {
  // Restarted before the login, since the token has to belong to the server that answers the
  // probes.
  StartServer(kShortDeadlines);
  const std::string token = Login("tok-alice").first;
  std::vector<std::unique_ptr<RawClient>> slow, idle;
  for (int i = 0; i < 40; ++i) {
    auto c = std::make_unique<RawClient>();
    ASSERT_TRUE(c->Connect(server_->port(), true, "127.0.2." + std::to_string(1 + i)));
    ASSERT_TRUE(c->Send("POST /tables/AllTimeHighscores HTTP/1.1\r\nHost: localhost\r\n"));
    slow.push_back(std::move(c));
  }
  for (int i = 0; i < 200; ++i) {
    auto c = std::make_unique<RawClient>();
    ASSERT_TRUE(c->Connect(server_->port(), false, "127.0.3." + std::to_string(1 + i % 200)));
    idle.push_back(std::move(c));
  }
  const auto start = std::chrono::steady_clock::now();
  int probes = 0;
  // Four seconds outlast the 1.5 second deadlines, so the probes run both while the connections
  // are held and after they are cut.
  while (std::chrono::steady_clock::now() - start < 4s) {
    // Each live client adds a header line about every 200 ms. A deadline that started afresh with
    // each byte would never pass; only one counted from a fixed point cuts these clients.
    for (auto& c : slow)
      if (!c->closedByPeer() && !c->Send("X-Slow: " + std::to_string(probes) + "\r\n")) c->ClosedWithin(1ms);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(RawClient::Status(Raw(BoardRequest(token), 2s)), 200);
    // The second allowed covers the TCP connection and TLS handshake too, since Raw() opens a new
    // connection for each probe.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
    ++probes;
    std::this_thread::sleep_for(200ms);
  }
  // The cut may have been noticed during the loop or may still be waiting to be read, so either
  // counts.
  for (auto& c : slow) EXPECT_TRUE(c->closedByPeer() || c->ClosedWithin(1s));
  for (auto& c : idle) EXPECT_TRUE(c->ClosedWithin(1s));
  std::this_thread::sleep_for(1200ms);  // the next report
  const std::string log = Log();
  EXPECT_NE(log.find("cut slow headers"), std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  EXPECT_NE(log.find("cut idle"), std::string::npos);
}

// Linux lowers the backlog a program asks for to net.core.somaxconn, so the machine running this
// needs that setting at 1024 or more.
TEST_P(TransportTest, ListensWithALongBacklog) {
  // ss shows a listening socket's backlog in its Send-Q column.
  const std::string cmd = "ss -Hltn 'sport = :" + std::to_string(server_->port()) + "'";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char state[32] = {}, line[512] = {};
  long recvQ = 0, sendQ = 0;
  // With -H there is no heading, so the first line is the socket itself. No line at all, as when
  // ss is not installed, fails here.
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  pclose(p);
  // The line starts with state, Recv-Q and Send-Q, as in "LISTEN 0 1024". %31s leaves room for the
  // terminating null in state[32].
  ASSERT_EQ(std::sscanf(line, "%31s %ld %ld", state, &recvQ, &sendQ), 3) << line;
  EXPECT_GE(sendQ, 1024) << line;
}

// A body over the cap is refused as it streams in, chunked or not, and
// nothing of it is stored.
TEST_P(TransportTest, BodiesAreCappedWhateverTheirFraming) {
  const std::string token = Login("tok-alice").first;
  nlohmann::ordered_json row = nlohmann::json::parse(Row(1, 1, 10, facebookIds_[token]));
  // The row is otherwise one the server would take, with the player's own id and token, so its
  // size is the only ground for refusal.
  row["testData"] = std::string(2 * 1024 * 1024, 'x');
  const std::string body = row.dump();
  const std::string head = "POST /tables/AllTimeHighscores HTTP/1.1\r\nHost: localhost\r\nX-ZUMO-AUTH: " + token +
                           "\r\nContent-Type: application/json\r\n";

  // Announced: refused on the headers alone, before any of the body is sent.
  EXPECT_EQ(RawClient::Status(Raw(head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n")), 413);

  RawClient c;
  ASSERT_TRUE(c.Connect(server_->port(), true));
  c.Send(head + "Transfer-Encoding: chunked\r\n\r\n");
  // The answer comes while the body is still streaming in.
  std::string answer;
  // Declared outside the loop because the check on the answer needs to know how far the stream
  // got.
  size_t at = 0;
  for (; at < body.size(); at += 4096) {
    const std::string part = body.substr(at, 4096);
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", part.size());
    // A chunk is its length in hex, a line break, the data and another line break: 4096 bytes go
    // out as "1000", then the data. The zero wait only looks whether an answer has begun; that or
    // a failed send ends the stream. The closing zero chunk is never sent, so the refusal cannot
    // have waited for the end of the body.
    if (!c.Send(size + part + "\r\n") || c.ReadSome(answer, std::chrono::milliseconds(0))) break;
  }
  // Gathers the rest of the answer's headers, and gives up once two seconds bring nothing more.
  while (answer.find("\r\n\r\n") == std::string::npos && c.ReadSome(answer, 2s)) {
  }
  // The server answers 413 and closes; on a loaded machine the reset that
  // closes a connection still carrying the client's chunks can take the
  // unread answer with it. A stream cut long before its end is the refusal
  // too; that nothing of it was stored is checked below either way.
  const int status = RawClient::Status(answer);
  EXPECT_TRUE(status == 413 || (status == 0 && c.closedByPeer() && at < body.size() / 2))
      << "sent " << at << " closed " << c.closedByPeer() << " [" << answer << "]";
  EXPECT_EQ(Board(token), std::vector<int>{});
  // A small chunked row is taken.
  const std::string small = Row(1, 1, 10, facebookIds_[token]);
  char size[16];
  std::snprintf(size, sizeof size, "%zx\r\n", small.size());
  // Shows that chunked framing as such is accepted, so the refusal above was about size.
  EXPECT_EQ(RawClient::Status(Raw(head + "Transfer-Encoding: chunked\r\n\r\n" + size + small + "\r\n0\r\n\r\n")), 201);
}

// None of these requests carries a token, yet each must get 400 and not 401: framing is judged
// before the login. If an unclear length were let through, a proxy in front and the server could
// disagree on where one request ends and the next begins.
TEST_P(TransportTest, FramingMustBeOneLengthOrChunked) {
  const std::string head = "POST /tables/AllTimeHighscores HTTP/1.1\r\nHost: localhost\r\n";
  // Even two equal lengths are refused, and both orders of length and chunked are tried. The last
  // case has valid headers; its fault is a chunk size that is not hex, found only on reading the
  // body.
  const struct {
    const char* headers;
    const char* body;
  } cases[] = {
      {"Content-Length: 2\r\nTransfer-Encoding: chunked\r\n", "0\r\n\r\n"},
      {"Transfer-Encoding: chunked\r\nContent-Length: 2\r\n", "0\r\n\r\n"},
      {"Content-Length: 2\r\nContent-Length: 2\r\n", "{}"},
      {"Content-Length: 2, 2\r\n", "{}"},
      {"Content-Length: 2\r\nContent-Length: 3\r\n", "{}x"},
      {"Content-Length: abc\r\n", "{}"},
      {"Content-Length: -2\r\n", "{}"},
      {"Content-Length: +2\r\n", "{}"},
      {"Transfer-Encoding: gzip\r\n", "{}"},
      {"Transfer-Encoding: gzip, chunked\r\n", "0\r\n\r\n"},
      {"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", "0\r\n\r\n"},
      {"Transfer-Encoding: chunked\r\n", "zz\r\n{}\r\n0\r\n\r\n"},
  };
  for (const auto& c : cases) {
    const std::string answer = Raw(head + c.headers + "\r\n" + c.body);
    EXPECT_EQ(RawClient::Status(answer), 400) << c.headers << answer;
  }
}

TEST_P(TransportTest, HeadersAreLimitedInCountAndSize) {
  const auto start = std::chrono::steady_clock::now();
  RawClient flood;
  ASSERT_TRUE(flood.Connect(server_->port(), true));
  flood.Send("GET /tables/AllTimeHighscores HTTP/1.1\r\nHost: localhost\r\n");
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += "X-Filler-" + std::to_string(i) + ": some value\r\n";
  // Each send is about 26 kB of header lines, up to some 13 MB in all, and the blank line never
  // comes. The 431 must therefore come while headers are still arriving; a failed send ends the
  // loop early.
  for (int i = 0; i < 500 && flood.Send(lines); ++i) {
  }
  EXPECT_EQ(RawClient::Status(flood.ReadResponse()), 431);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);

  std::string many;
  // With Host this makes 102 header lines, which must be refused; the 90 below make 91, which must
  // pass.
  for (int i = 0; i < 101; ++i) many += "X-" + std::to_string(i) + ": 1\r\n";
  EXPECT_EQ(RawClient::Status(Raw("GET /device/style.css HTTP/1.1\r\nHost: localhost\r\n" + many + "\r\n")), 431);
  std::string fewer;
  for (int i = 0; i < 90; ++i) fewer += "X-" + std::to_string(i) + ": 1\r\n";
  // The 401 means the headers were accepted and the request got as far as the login check.
  EXPECT_EQ(RawClient::Status(Raw("GET /tables/Nope HTTP/1.1\r\nHost: localhost\r\n" + fewer + "\r\n")), 401);
}

// Requests sent back to back on one connection are all answered, in order,
// and a kept-alive connection takes any number of them.
TEST_P(TransportTest, PipelinedAndKeptAliveRequestsAreAllAnsweredInOrder) {
  const std::string token = Login("tok-alice").first;
  ASSERT_EQ(Submit(token, 1, 2, 7).status, 201);
  RawClient c;
  ASSERT_TRUE(c.Connect(server_->port(), true));
  // Four requests in one send, with answers that tell them apart: the score 7, a 404, a board
  // without the score, the score again. Answers out of order would fail the checks below.
  ASSERT_TRUE(c.Send(BoardRequest(token, 2) + "GET /nowhere HTTP/1.1\r\nHost: localhost\r\n\r\n" +
                     BoardRequest(token, 3) + BoardRequest(token, 2)));
  // The initialisers run from left to right, so a to e hold the answers in the order they arrived.
  const std::string a = c.ReadResponse(), b = c.ReadResponse(), d = c.ReadResponse(), e = c.ReadResponse();
  EXPECT_EQ(RawClient::Status(a), 200);
  EXPECT_NE(a.find("\"score\":7"), std::string::npos) << a;
  EXPECT_EQ(RawClient::Status(b), 404);
  EXPECT_EQ(RawClient::Status(d), 200);
  EXPECT_EQ(d.find("\"score\":7"), std::string::npos) << d;
  EXPECT_NE(e.find("\"score\":7"), std::string::npos) << e;
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(c.Send(BoardRequest(token, 2)));
    ASSERT_EQ(RawClient::Status(c.ReadResponse()), 200) << "request " << i;
  }
  EXPECT_FALSE(c.closedByPeer());
}

// If both sockets were opened with SO_REUSEPORT, Linux would let two servers of the same user
// listen on one port and split the connections between them.
TEST_P(TransportTest, ASecondServerCannotTakeThePort) {
  zw_test::TempDir dir;
  const std::string out = dir.path() + "/out";
  const std::string cmd = std::string(ZWS_BINARY) + " --identity --listen 127.0.0.1 --port " +
                          std::to_string(server_->port()) + " --data-dir " + dir.path() + "/data > " + out + " 2>&1";
  // std::system returns only when the second server has ended, so the test relies on it giving up
  // by itself.
  const int status = std::system(cmd.c_str());
  EXPECT_NE(status, 0);
  const std::string said = zw_test::ReadText(out);
  EXPECT_NE(said.find("cannot listen on 127.0.0.1:" + std::to_string(server_->port()) + ": Address already in use"),
            std::string::npos)
      << said;
  // The first server still answers.
  EXPECT_EQ(Call("GET", "/tables/AllTimeHighscores").status, 401);
}

TEST_P(TransportTest, TlsSessionsResume) {
  RawClient first;
  ASSERT_TRUE(first.Connect(server_->port(), true));
  first.Send("GET /device/style.css HTTP/1.1\r\nHost: localhost\r\n\r\n");
  // Under TLS 1.3 the server sends session tickets after the handshake, so the client has to read
  // something before it holds a session that can be resumed.
  ASSERT_NE(first.ReadResponse(), "");
  SSL_SESSION* session = first.Session();
  ASSERT_NE(session, nullptr);
  RawClient again;
  ASSERT_TRUE(again.Connect(server_->port(), true, "", session));
  // Session() hands over a reference that the test must free, and only after the second connection
  // has been given it.
  SSL_SESSION_free(session);
  EXPECT_TRUE(again.Resumed());
  again.Send("GET /device/style.css HTTP/1.1\r\nHost: localhost\r\n\r\n");
  EXPECT_EQ(RawClient::Status(again.ReadResponse()), 404);  // no identity routes on this server
}

TEST_P(TransportTest, WebFolderIsServedAndNothingOutsideIt) {
  zw_test::TempDir dir;
  namespace fs = std::filesystem;
  const std::string web = dir.path() + "/web";
  fs::create_directories(web + "/sub");
  auto write = [](const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  };
  write(web + "/index.html", "<!doctype html>game");
  // Not real gzip data: getting these very bytes back below proves that the stored file is sent
  // and nothing is compressed on the fly.
  write(web + "/index.html.gz", "GZIPPED");
  // The explicit length keeps the leading null byte; without it the string would be empty.
  write(web + "/game.wasm", std::string("\0asm", 4));
  write(web + "/game.js", "var x;");
  write(web + "/game.data", "data");
  write(web + "/sub/index.html", "sub page");
  write(web + "/.hidden", "hidden");
  write(dir.path() + "/secret.txt", "secret");
  // Two links lead out of the folder and must give 404; the third stays inside and is served like
  // its target.
  fs::create_symlink(dir.path() + "/secret.txt", web + "/link.txt");
  fs::create_symlink(dir.path(), web + "/up");
  fs::create_symlink(web + "/game.js", web + "/alias.js");
  StartServer({"--web", web});

  // A null type or body skips that check. The body of game.wasm is left out because a C string
  // cannot hold its leading null byte. In the targets %2e is a dot, %2f a slash, %5c a backslash
  // and %00 a null byte.
  const struct {
    const char* target;
    int status;
    const char* type;
    const char* body;
  } cases[] = {
      {"/", 200, "text/html", "<!doctype html>game"},
      {"/index.html", 200, "text/html", "<!doctype html>game"},
      {"/game.wasm", 200, "application/wasm", nullptr},
      {"/game.js", 200, "text/javascript", "var x;"},
      {"/alias.js", 200, "text/javascript", "var x;"},
      {"/game.data", 200, "application/octet-stream", "data"},
      {"/sub/", 200, "text/html", "sub page"},
      {"/sub", 200, "text/html", "sub page"},
      {"/game.js?v=3", 200, "text/javascript", "var x;"},
      {"/../secret.txt", 404, nullptr, nullptr},
      {"/sub/../../secret.txt", 404, nullptr, nullptr},
      {"/%2e%2e/secret.txt", 404, nullptr, nullptr},
      {"/sub/..%2f..%2fsecret.txt", 404, nullptr, nullptr},
      {"/sub%2f..%2f..%2fsecret.txt", 404, nullptr, nullptr},
      {"/..%5csecret.txt", 404, nullptr, nullptr},
      {"/game.js%00.html", 404, nullptr, nullptr},
      {"/link.txt", 404, nullptr, nullptr},
      {"/up/secret.txt", 404, nullptr, nullptr},
      {"/.hidden", 404, nullptr, nullptr},
      {"/missing.js", 404, nullptr, nullptr},
      {"//etc/passwd", 404, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const std::string answer = Raw(std::string("GET ") + c.target + " HTTP/1.1\r\nHost: localhost\r\n\r\n");
    EXPECT_EQ(RawClient::Status(answer), c.status) << c.target << "\n" << answer;
    if (c.type) {
      EXPECT_NE(answer.find(std::string("Content-Type: ") + c.type), std::string::npos) << c.target;
    }
    if (c.body) {
      EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), c.body) << c.target;
    }
    EXPECT_EQ(answer.find("secret"), std::string::npos) << c.target;
  }
  // The client names br first, but the folder holds only a .gz copy, so gzip is chosen.
  const std::string gz = Raw("GET / HTTP/1.1\r\nHost: localhost\r\nAccept-Encoding: br, gzip\r\n\r\n");
  EXPECT_NE(gz.find("Content-Encoding: gzip"), std::string::npos) << gz;
  EXPECT_EQ(gz.substr(gz.find("\r\n\r\n") + 4), "GZIPPED");
  const std::string head = Raw("HEAD /game.js HTTP/1.1\r\nHost: localhost\r\n\r\n", 10s, false);
  EXPECT_EQ(RawClient::Status(head), 200);
  EXPECT_NE(head.find("Content-Length: 6"), std::string::npos) << head;
  // The API is still there.
  EXPECT_EQ(Call("GET", "/tables/AllTimeHighscores").status, 401);
}

TEST_P(TransportTest, CrossOriginCallsOnlyFromTheAllowedSites) {
  // Given with capitals, while browsers send the host in lower case; the match must ignore case,
  // and the answer names the lower-case form.
  StartServer({"--allow-origin", "https://Play.Example:8080"});
  const std::string token = Login("tok-alice").first;
  auto preflight = [&](const std::string& origin) {
    return Raw("OPTIONS /tables/AllTimeHighscores HTTP/1.1\r\nHost: localhost\r\nOrigin: " + origin +
               "\r\nAccess-Control-Request-Method: GET\r\nAccess-Control-Request-Headers: x-zumo-auth\r\n\r\n");
  };
  const std::string allowed = preflight("https://play.example:8080");
  EXPECT_EQ(RawClient::Status(allowed), 204) << allowed;
  const size_t named = allowed.find("Access-Control-Allow-Origin: https://play.example:8080");
  EXPECT_NE(named, std::string::npos);
  // Once: a browser refuses a preflight whose answer names the origin twice.
  EXPECT_EQ(allowed.find("Access-Control-Allow-Origin", named + 1), std::string::npos) << allowed;
  EXPECT_NE(allowed.find("X-ZUMO-AUTH"), std::string::npos);
  // Another host, the right host without its port, the right host and port over http, and the
  // "null" that browsers send for pages without an origin of their own. Scheme, host and port must
  // all agree.
  for (const char* other : {"https://evil.example", "https://play.example", "http://play.example:8080", "null"}) {
    const std::string refused = preflight(other);
    EXPECT_EQ(RawClient::Status(refused), 403) << other;
    EXPECT_EQ(refused.find("Access-Control-Allow-Origin"), std::string::npos) << other;
  }
  // The permission is needed on the answer itself as well: after a good preflight, a browser still
  // withholds an answer that does not name the origin.
  const std::string read =
      Raw("GET /tables/AllTimeHighscores HTTP/1.1\r\nHost: localhost\r\nOrigin: https://play.example:8080\r\n"
          "X-ZUMO-AUTH: " + token + "\r\n\r\n");
  EXPECT_EQ(RawClient::Status(read), 200);
  EXPECT_NE(read.find("Access-Control-Allow-Origin: https://play.example:8080"), std::string::npos) << read;
  const std::string foreign =
      Raw("GET /tables/AllTimeHighscores HTTP/1.1\r\nHost: localhost\r\nOrigin: https://evil.example\r\nX-ZUMO-AUTH: " +
          token + "\r\n\r\n");
  // Only the missing header is checked, not the status, because that header decides whether a
  // browser lets the foreign page read the answer.
  EXPECT_EQ(foreign.find("Access-Control-Allow-Origin"), std::string::npos) << foreign;

  // An origin is a scheme, host and port only, so a value with a path must stop the server at
  // startup.
  zw_test::TempDir dir;
  const std::string cmd = std::string(ZWS_BINARY) + " --identity --port 0 --data-dir " + dir.path() +
                          " --allow-origin 'https://x.example/path' > /dev/null 2>&1";
  EXPECT_NE(std::system(cmd.c_str()), 0);
}

// SQLite only: what is tested here lies in front of the store, and this way no PostgreSQL cluster
// has to be started.
INSTANTIATE_TEST_SUITE_P(Storage, TransportTest, testing::Values(Storage::Sqlite), StorageName);

}  // namespace
}  // namespace zws_test
