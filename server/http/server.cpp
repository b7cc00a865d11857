/*
 * Accepts connections, reads one HTTP/1.1 request at a time from each, runs the app on a thread
 * pool and writes the answer back. Start prepares TLS, the port and the pool and must succeed
 * before Run, which begins accepting and lends its own thread to the io_context. OnAccepted books
 * a place in ConnectionCounts and makes a Session, which lives through the pointers in its pending
 * callbacks and gives the place back when destroyed. A session goes from WaitRequest through
 * ReadHeader, ReadBody and Dispatch to Write, then round again or to Close.
 */
#include "server/http/server.h"

#include <openssl/ssl.h>
#include <sys/resource.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/http/transport_stats.h"
#include "server/log.h"

namespace zws::http {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = net::ip::tcp;

// Connections open in total and per peer address.
class ConnectionCounts {
 public:
  ConnectionCounts(int total, int perAddress) : maxTotal_(total), maxPerAddress_(perAddress) {}
  enum class Verdict { Taken, OverTotal, OverAddress };
  // Books one place or none: both limits are checked under the lock before either count moves, so
  // a refusal needs no Give. With 256 allowed per address, the 256th connection finds n at 255 and
  // is taken; the 257th finds 256 and is refused.
  Verdict Take(const std::string& address) {
    std::lock_guard lock(mutex_);
    if (total_ >= maxTotal_) return Verdict::OverTotal;
    int& n = perAddress_[address];
    if (n >= maxPerAddress_) return Verdict::OverAddress;
    ++n;
    ++total_;
    return Verdict::Taken;
  }
  // Must run once for each Taken verdict, as ~Session does. An address's entry is erased when its
  // count reaches zero, so the map does not grow with every address ever seen.
  void Give(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = perAddress_.find(address);
    if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
    --total_;
  }
  int total() {
    std::lock_guard lock(mutex_);
    return total_;
  }

 private:
  int maxTotal_, maxPerAddress_;
  std::mutex mutex_;
  int total_ = 0;
  std::unordered_map<std::string, int> perAddress_;
};

// What every connection shares.
struct Shared {
  // counts reads its limits from the member config, because c has been moved from by then; config
  // must stay declared before counts.
  Shared(TransportConfig c, App a)
      : config(std::move(c)), app(std::move(a)), counts(config.maxConnections, config.maxConnectionsPerAddress) {}
  TransportConfig config;
  App app;
  // Set by Server::Start once the pool exists. Dispatch dereferences it without a test, so no
  // connection may be accepted earlier.
  net::thread_pool* handlers = nullptr;
  TransportStats stats;
  ConnectionCounts counts;
};

// Does no escaping, so message must hold no quote, backslash or control character; the callers
// pass fixed texts.
std::string JsonError(const char* message) { return std::string("{\"error\":\"") + message + "\"}"; }

// Beast's tcp_stream reports this error when a deadline set with expires_after passes during an
// operation. It separates slow clients from broken connections in the counts.
bool IsTimeout(const beast::error_code& ec) { return ec == beast::error::timeout; }

// Percent-decodes a path; '+' stays itself (it is a space only in a query).
std::string DecodePath(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // A malformed escape is copied as it stands: "%zz" stays "%zz", while "%41" becomes "A".
    // Decoding runs once, so "%2541" gives "%41".
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Why a request's framing is refused, or nullptr: exactly one Content-Length
// (a plain number) or one "Transfer-Encoding: chunked", or neither.
const char* FramingFault(const bhttp::request_parser<bhttp::string_body>::value_type& m) {
  int lengths = 0, encodings = 0;
  for (const auto& f : m) {
    if (f.name() == bhttp::field::content_length) {
      ++lengths;
      const beast::string_view v = f.value();
      // A number of at most 18 digits cannot overflow 64 bits. Signs, spaces and lists such as "5,
      // 5" fail the digit test below.
      if (v.empty() || v.size() > 18) return "bad Content-Length";
      for (char c : v)
        if (c < '0' || c > '9') return "bad Content-Length";
    } else if (f.name() == bhttp::field::transfer_encoding) {
      ++encodings;
      if (!beast::iequals(f.value(), "chunked")) return "only chunked transfer coding is accepted";
    }
  }
  // Repeated headers are refused even when they agree. With two ways to find the end of a body,
  // this server and a proxy in front of it could split the same bytes into different requests.
  if (lengths > 1) return "more than one Content-Length";
  if (encodings > 1) return "more than one Transfer-Encoding";
  if (lengths && encodings) return "both Content-Length and Transfer-Encoding";
  return nullptr;
}

// One client connection. Its socket runs on a strand, so the callbacks come one at a time and the
// fields need no lock; only the app call made in Dispatch runs elsewhere. Each pending callback
// holds a shared_ptr to the session, which is destroyed when the last of them is gone.
template <bool kTls>
class Session : public std::enable_shared_from_this<Session<kTls>> {
  using Stream = std::conditional_t<kTls, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

 public:
  // The caller must already hold a Taken place for address. timer_ gets its executor from the
  // member socket_, since the parameter has been moved from by then.
  Session(Shared& shared, std::string address, tcp::socket socket, net::ssl::context* tls)
      : shared_(shared),
        address_(std::move(address)),
        socket_(std::move(socket)),
        tls_(tls),
        timer_(socket_.get_executor()) {}
  ~Session() { shared_.counts.Give(address_); }

  // Waits for the client's first bytes on the bare socket: the stream (and
  // TLS's buffers, tens of KB) is made only then, so a connection that
  // never says anything costs little more than its descriptor.
  void Start() {
    // The timer and the wait below race. Expiry closes the socket, which ends the wait with an
    // error; first bytes cancel the timer.
    timer_.expires_after(kTls ? Config().handshakeTimeout : Config().firstRequestTimeout);
    timer_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
      if (ec) return;  // cancelled: the client spoke
      self->shared_.stats.cutIdle++;
      beast::error_code ignored;
      self->socket_.close(ignored);
    });
    socket_.async_wait(tcp::socket::wait_read, [self = this->shared_from_this()](beast::error_code ec) {
      self->timer_.cancel();
      if (ec) return self->Close();
      self->OnFirstBytesReady();
    });
  }

 private:
  beast::tcp_stream& Lowest() { return beast::get_lowest_layer(*stream_); }
  const TransportConfig& Config() const { return shared_.config; }

  void OnFirstBytesReady() {
    if constexpr (kTls) {
      // socket_ no longer owns the descriptor after this move; Close looks at stream_ to know
      // which of the two does.
      stream_.emplace(std::move(socket_), *tls_);
      Lowest().expires_after(Config().handshakeTimeout);
      stream_->async_handshake(net::ssl::stream_base::server,
                               [self = this->shared_from_this()](beast::error_code ec) { self->OnHandshake(ec); });
    } else {
      stream_.emplace(std::move(socket_));
      WaitRequest();
    }
  }

  void OnHandshake(beast::error_code ec) {
    // Without a finished handshake no answer can be sent, so a failure is only counted and the
    // connection closed.
    if (ec) {
      (IsTimeout(ec) ? shared_.stats.cutIdle : shared_.stats.tlsFailed)++;
      return Close();
    }
    WaitRequest();
  }

  // Waits for a request's first byte (a kept-alive connection may wait
  // longer than a new one), then reads its headers.
  void WaitRequest() {
    // Bytes left from the previous read are the start of a pipelined request. Waiting on the
    // socket for more could stall, as the client may have sent everything already.
    if (buffer_.size() > 0) return ReadHeader();
    Lowest().expires_after(served_ ? Config().idleTimeout : Config().firstRequestTimeout);
    stream_->async_read_some(buffer_.prepare(4096),
                            [self = this->shared_from_this()](beast::error_code ec, size_t n) {
                              self->OnFirstBytes(ec, n);
                            });
  }

  void OnFirstBytes(beast::error_code ec, size_t n) {
    if (ec) {
      if (IsTimeout(ec)) shared_.stats.cutIdle++;
      return Close();
    }
    buffer_.commit(n);
    ReadHeader();
  }

  void ReadHeader() {
    // A parser handles a single message, so each request gets a new one with fresh limits.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(Config().maxHeaderBytes));
    parser_->body_limit(Config().maxBodyBytes);
    Lowest().expires_after(Config().headerTimeout);
    bhttp::async_read_header(*stream_, buffer_, *parser_,
                             [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnHeader(ec); });
  }

  void OnHeader(beast::error_code ec) {
    if (ec == bhttp::error::header_limit) {
      shared_.stats.headerTooLarge++;
      return Refuse(431, "request headers too large");
    }
    // Comes this early when the Content-Length alone is over the limit. A chunked body shows its
    // size only as it is read, so OnBody tests again.
    if (ec == bhttp::error::body_limit) {
      shared_.stats.bodyTooLarge++;
      return Refuse(413, "request body too large");
    }
    if (ec) {
      if (IsTimeout(ec)) {
        shared_.stats.cutSlowHeader++;
        return Close();
      }
      // The client has gone, so there is nobody to answer and no bad request to count.
      // end_of_stream is how an ordinary close between requests appears.
      if (ec == bhttp::error::end_of_stream || ec == net::error::eof || ec == net::error::connection_reset ||
          ec == net::ssl::error::stream_truncated)
        return Close();
      shared_.stats.badRequest++;
      return Refuse(400, "bad request");
    }
    const auto& m = parser_->get();
    size_t count = 0;
    // Repeated names count one by one. With the limit at 100, a request with 100 headers passes
    // and one with 101 is refused.
    for (auto it = m.begin(); it != m.end(); ++it) ++count;
    if (count > Config().maxHeaderCount) {
      shared_.stats.headerTooLarge++;
      return Refuse(431, "too many request headers");
    }
    if (const char* fault = FramingFault(m)) {
      shared_.stats.badRequest++;
      return Refuse(400, fault);
    }
    // The parser is already done when the request has no body, and then no interim answer is due.
    if (!parser_->is_done() && beast::iequals(m[bhttp::field::expect], "100-continue")) {
      // The client waits for this before it sends the body.
      static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      Lowest().expires_after(Config().writeTimeout);
      // The text must outlive this function, as the write may finish after it returns; hence the
      // static string.
      return net::async_write(*stream_, net::buffer(kContinue),
                              [self = this->shared_from_this()](beast::error_code e, size_t) {
                                if (e) return self->Close();
                                self->ReadBody();
                              });
    }
    ReadBody();
  }

  void ReadBody() {
    if (parser_->is_done()) return Dispatch();
    // One deadline covers the whole body, not each piece, so a client that sends a byte now and
    // then is still cut.
    Lowest().expires_after(Config().bodyTimeout);
    bhttp::async_read(*stream_, buffer_, *parser_,
                      [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnBody(ec); });
  }

  void OnBody(beast::error_code ec) {
    if (ec == bhttp::error::body_limit) {
      shared_.stats.bodyTooLarge++;
      return Refuse(413, "request body too large");
    }
    if (ec) {
      if (IsTimeout(ec)) {
        shared_.stats.cutSlowBody++;
        return Close();
      }
      if (ec == bhttp::error::partial_message || ec == net::error::eof || ec == net::error::connection_reset ||
          ec == net::ssl::error::stream_truncated)
        return Close();
      shared_.stats.badRequest++;
      return Refuse(400, "bad request");
    }
    Dispatch();
  }

  // Copies the request into plain types, runs the app on the handler pool and returns to the
  // strand to write. No read is started meanwhile, so the next pipelined request waits until this
  // answer is out, which keeps the answers in order.
  void Dispatch() {
    auto& m = parser_->get();
    auto req = std::make_shared<Request>();
    req->method = std::string(m.method_string());
    if (req->method == "HEAD") {
      req->method = "GET";
      req->head = true;
    }
    req->target = std::string(m.target());
    const size_t q = req->target.find('?');
    // Without a query q is npos and the whole target is taken. "/a%20b?x=1" gives the path "/a b",
    // while target stays raw for StaticFiles, which decodes it by stricter rules.
    req->path = DecodePath(std::string_view(req->target).substr(0, q));
    for (const auto& f : m) req->headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
    req->body = std::move(m.body());
    req->remote_addr = address_;
    keepAlive_ = m.keep_alive();
    const unsigned version = m.version();
    // m refers into the parser and dangles from here on, so keepAlive_ and version had to be read
    // before.
    parser_.reset();
    // The app's running time is not the client's doing, so no deadline applies until Write sets
    // its own.
    Lowest().expires_never();
    shared_.stats.requests++;
    net::post(*shared_.handlers, [self = this->shared_from_this(), req, version] {
      auto res = std::make_shared<Response>();
      try {
        self->shared_.app(*req, *res);
      } catch (const std::exception& e) {
        // The details go to the log and the client gets a general message. The answer is replaced
        // whole, so headers or a body that the handler half filled in do not go out.
        Log(std::string("handler failed: ") + e.what());
        *res = Response{};
        res->status = 500;
        res->set_content(JsonError("internal error"), "application/json; charset=utf-8");
      }
      // Write uses the session's stream and fields, so it must run on the strand and not on this
      // handler thread.
      net::post(self->stream_->get_executor(), [self, res, version, head = req->head] { self->Write(*res, version, head); });
    });
  }

  // Copies everything but the body and its length. A status still at 0, meaning that no handler
  // answered, goes out as 500.
  template <class Message>
  void Fill(Message& out, Response& r, unsigned version, bool keepAlive) {
    out.version(version);
    out.result(static_cast<unsigned>(r.status ? r.status : 500));
    // insert keeps several headers of one name, such as Set-Cookie, where set would leave only the
    // last.
    for (auto& [k, v] : r.headers) out.insert(k, v);
    out.keep_alive(keepAlive);
  }

  // Builds one of four messages: a file or a string body, each with a bodiless form for HEAD. The
  // completion callback holds the message by shared_ptr, because async_write keeps only a
  // reference to it.
  void Write(Response& r, unsigned version, bool head) {
    served_ = true;
    Lowest().expires_after(Config().writeTimeout);
    auto self = this->shared_from_this();
    if (!r.file.empty()) {
      bhttp::file_body::value_type file;
      beast::error_code ec;
      // The file may have vanished since the handler chose it. The 404 starts from a fresh
      // Response, so the file's caching and encoding headers are dropped, and its empty file name
      // means that Write calls itself only once.
      file.open(r.file.c_str(), beast::file_mode::scan, ec);
      if (ec) {
        Response missing;
        missing.status = 404;
        missing.set_content(JsonError("not found"), "application/json; charset=utf-8");
        return Write(missing, version, head);
      }
      // The length comes from the file just opened, not from fileSize, so it fits what is streamed
      // even if the file was replaced in between.
      const auto size = file.size();
      if (head) {
        // The length of the file, and no body.
        r.file.clear();
        r.body.clear();
        auto out = std::make_shared<bhttp::response<bhttp::empty_body>>();
        Fill(*out, r, version, keepAlive_);
        out->content_length(size);
        return bhttp::async_write(*stream_, *out, [self, out](beast::error_code e, size_t) { self->OnWrite(e); });
      }
      auto out = std::make_shared<bhttp::response<bhttp::file_body>>();
      Fill(*out, r, version, keepAlive_);
      out->body() = std::move(file);
      out->content_length(size);
      return bhttp::async_write(*stream_, *out, [self, out](beast::error_code e, size_t) { self->OnWrite(e); });
    }
    // Taken before the body is moved away; a HEAD answer states this length too.
    const size_t size = r.body.size();
    if (head) {
      auto out = std::make_shared<bhttp::response<bhttp::empty_body>>();
      Fill(*out, r, version, keepAlive_);
      out->content_length(size);
      return bhttp::async_write(*stream_, *out, [self, out](beast::error_code e, size_t) { self->OnWrite(e); });
    }
    auto out = std::make_shared<bhttp::response<bhttp::string_body>>();
    Fill(*out, r, version, keepAlive_);
    out->body() = std::move(r.body);
    out->content_length(size);
    bhttp::async_write(*stream_, *out, [self, out](beast::error_code e, size_t) { self->OnWrite(e); });
  }

  void OnWrite(beast::error_code ec) {
    if (ec) {
      if (IsTimeout(ec)) shared_.stats.cutSlowRead++;
      return Close();
    }
    // The request decided this: HTTP/1.1 stays open unless it says "close", HTTP/1.0 closes unless
    // it says "keep-alive".
    if (!keepAlive_) return Close();
    WaitRequest();
  }

  // Answers a request refused before its handler, then closes: the rest of
  // what the client sends is read and dropped for a moment (Drain), so that
  // it sees the answer rather than a reset.
  void Refuse(int status, const char* why) {
    parser_.reset();
    auto out = std::make_shared<bhttp::response<bhttp::string_body>>();
    out->version(11);
    out->result(static_cast<unsigned>(status));
    out->set(bhttp::field::content_type, "application/json; charset=utf-8");
    // The refused request may be only partly read, so where the next one starts is unknown and the
    // connection cannot be reused.
    out->keep_alive(false);
    out->body() = JsonError(why);
    out->prepare_payload();
    Lowest().expires_after(Config().writeTimeout);
    bhttp::async_write(*stream_, *out, [self = this->shared_from_this(), out](beast::error_code ec, size_t) {
      if (ec) return self->Close();
      beast::error_code ignored;
      if constexpr (kTls) {
        // A close_notify so that the client reads the answer to its end.
        SSL_shutdown(self->stream_->native_handle());
      }
      // Ends only the sending side, so the client sees the end of the answer while its remaining
      // data can still be read.
      self->Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
      self->Drain();
    });
  }

  // Up to 8 MB or 2 s: enough for a client that sends its whole body before
  // it reads (the answer would be lost to the reset of a close with unread
  // data), little for one that would send without end.
  void Drain() {
    // The shift binds tighter than the comparison, so the limit is 8388608. A full read adds 16385
    // to drained_: after 511 of them it is 8372735 and reading goes on, after 512 it is 8389120
    // and the connection closes.
    if (drained_ > 8 << 20) return Close();
    if (drained_ == 0) Lowest().expires_after(std::chrono::seconds(2));
    auto scratch = std::make_shared<std::array<char, 16384>>();
    Lowest().socket().async_read_some(net::buffer(*scratch),
                                      [self = this->shared_from_this(), scratch](beast::error_code ec, size_t n) {
                                        self->drained_ += n + 1;
                                        if (ec) return self->Close();
                                        self->Drain();
                                      });
  }

  // May run more than once, as errors from a socket already closed are ignored. It does not
  // destroy the session; that follows when the pending callbacks have ended and dropped their
  // pointers.
  void Close() {
    beast::error_code ignored;
    tcp::socket& s = stream_ ? Lowest().socket() : socket_;
    s.shutdown(tcp::socket::shutdown_both, ignored);
    s.close(ignored);
  }

  Shared& shared_;
  std::string address_;
  tcp::socket socket_;  // until the stream takes it
  net::ssl::context* tls_;
  net::steady_timer timer_;
  std::optional<Stream> stream_;
  // An upper bound rather than an allocation, since flat_buffer grows on demand. It leaves room
  // for the largest headers and body plus some slack. Config() reads shared_, which must stay
  // declared above.
  beast::flat_buffer buffer_{Config().maxHeaderBytes + Config().maxBodyBytes + 8192};
  std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
  bool keepAlive_ = false;
  bool served_ = false;
  size_t drained_ = 0;
};

}  // namespace

long RaiseOpenFileLimit() {
  rlimit r{};
  if (getrlimit(RLIMIT_NOFILE, &r) != 0) return -1;
  if (r.rlim_cur < r.rlim_max) {
    r.rlim_cur = r.rlim_max;
    // A refused raise is not reported as such: the second getrlimit reads what is really in force,
    // so the old limit is returned.
    setrlimit(RLIMIT_NOFILE, &r);
    getrlimit(RLIMIT_NOFILE, &r);
  }
  return static_cast<long>(r.rlim_cur);
}

// Member order matters. Destruction runs from the last member up, so ioc drops its pending
// callbacks, and the sessions they hold, while shared still exists for ~Session to use.
struct Server::Impl {
  Impl(TransportConfig c, App a) : shared(std::move(c), std::move(a)) {}
  Shared shared;
  net::io_context ioc;
  std::optional<net::ssl::context> tls;
  tcp::acceptor acceptor{ioc};
  net::signal_set signals{ioc, SIGINT, SIGTERM};
  net::steady_timer reportTimer{ioc};
  net::steady_timer acceptPause{ioc};
  std::optional<net::thread_pool> handlers;
  int port = 0;

  // Keeps one accept pending and starts the next from its callback. Each new socket gets its own
  // strand, on which Session relies for running without locks.
  void Accept() {
    acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
      if (ec == net::error::operation_aborted) return;
      if (ec) {
        // Out of file descriptors and the like: wait a moment instead of spinning.
        shared.stats.acceptFailed++;
        acceptPause.expires_after(std::chrono::milliseconds(50));
        acceptPause.async_wait([this](beast::error_code e) {
          if (!e) Accept();
        });
        return;
      }
      OnAccepted(std::move(socket));
      Accept();
    });
  }

  void OnAccepted(tcp::socket socket) {
    beast::error_code ec;
    // Fails when the client has already left. No place is booked yet, so returning is enough.
    auto peer = socket.remote_endpoint(ec);
    if (ec) return;
    net::ip::address a = peer.address();
    // On a dual-stack socket an IPv4 client appears as a mapped IPv6 address. The plain form gives
    // it a single name in the counts and in remote_addr.
    if (a.is_v6() && a.to_v6().is_v4_mapped()) a = net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6());
    std::string address = a.to_string();
    switch (shared.counts.Take(address)) {
      case ConnectionCounts::Verdict::OverTotal:
        shared.stats.refusedTotal++;
        return;  // the socket closes as it goes out of scope
      case ConnectionCounts::Verdict::OverAddress:
        shared.stats.refusedAddress++;
        return;
      case ConnectionCounts::Verdict::Taken:
        break;
    }
    shared.stats.accepted++;
    // Small answers leave at once instead of waiting for an acknowledgement. A failure is ignored,
    // as only speed depends on it.
    socket.set_option(tcp::no_delay(true), ec);
    if (tls) {
      std::make_shared<Session<true>>(shared, std::move(address), std::move(socket), &*tls)->Start();
    } else {
      std::make_shared<Session<false>>(shared, std::move(address), std::move(socket), nullptr)->Start();
    }
  }

  // Rearms itself after each turn. The wait is at least one second, since a setting of 0 would
  // make the timer fire without pause.
  void Report() {
    reportTimer.expires_after(std::chrono::seconds(std::max(1, shared.config.reportSeconds)));
    reportTimer.async_wait([this](beast::error_code ec) {
      if (ec) return;
      std::string line = shared.stats.Report(shared.config.reportSeconds, shared.counts.total());
      if (!line.empty()) Log(line);
      Report();
    });
  }
};

Server::Server(TransportConfig config, App app) : impl_(std::make_unique<Impl>(std::move(config), std::move(app))) {}

// Handlers still running use impl_, so they must end before it goes. After Run this second join
// returns at once; the pool is absent when Start failed or was not called.
Server::~Server() {
  if (impl_->handlers) impl_->handlers->join();
}

std::string Server::Start() {
  Impl& m = *impl_;
  const TransportConfig& c = m.shared.config;
  if (!c.certFile.empty()) {
    m.tls.emplace(net::ssl::context::tls_server);
    beast::error_code ec;
    m.tls->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                           net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1 |
                           net::ssl::context::single_dh_use,
                       ec);
    m.tls->use_certificate_chain_file(c.certFile, ec);
    // The key is loaded only if the certificate was, so ec keeps the first failure for the
    // message.
    if (!ec) m.tls->use_private_key_file(c.keyFile, net::ssl::context::pem, ec);
    if (ec) return "cannot use the certificate " + c.certFile + " and key " + c.keyFile + ": " + ec.message();
    SSL_CTX* ctx = m.tls->native_handle();
    // Returning clients resume their TLS session (a ticket, or the cache for
    // clients without tickets) instead of a full handshake.
    static const unsigned char kSessionContext[] = "zabberwick-server";
    // The length leaves out the terminating zero, which gives 17 bytes; OpenSSL takes at most 32.
    SSL_CTX_set_session_id_context(ctx, kSessionContext, sizeof kSessionContext - 1);
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_SERVER);
    SSL_CTX_sess_set_cache_size(ctx, 20000);
    SSL_CTX_set_timeout(ctx, 3600);
    // Key exchange on X25519 or P-256 only: OpenSSL computes P-384 and P-521
    // with its generic arithmetic, about 1.5 ms of CPU per handshake (and a
    // resumed one too), against some 0.05 ms here. A client whose first
    // guess was P-384 is asked once more (every TLS 1.3 client has P-256).
    SSL_CTX_set1_groups_list(ctx, "X25519:P-256");
    // Idle connections keep no read and write buffers.
    SSL_CTX_set_mode(ctx, SSL_MODE_RELEASE_BUFFERS);
  }

  beast::error_code ec;
  net::ip::address address = net::ip::make_address(c.listen, ec);
  if (ec) {
    // A host name ("localhost"): its first address.
    tcp::resolver resolver(m.ioc);
    auto found = resolver.resolve(c.listen, "", ec);
    if (ec || found.empty()) return "cannot listen on " + c.listen + ": not an address of this machine";
    address = found.begin()->endpoint().address();
  }
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(c.port));
  // The steps below are skipped after the first error, so the message gives the cause and not a
  // later consequence.
  m.acceptor.open(endpoint.protocol(), ec);
  // SO_REUSEADDR lets a restarted server bind while old connections linger
  // in TIME_WAIT; it never lets two servers listen on one port (no
  // SO_REUSEPORT).
  if (!ec) m.acceptor.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) m.acceptor.bind(endpoint, ec);
  if (!ec) m.acceptor.listen(c.backlog, ec);
  if (ec) return "cannot listen on " + c.listen + ":" + std::to_string(c.port) + ": " + ec.message();
  // Asked from the socket because with port 0 the kernel picks the number.
  m.port = m.acceptor.local_endpoint().port();
  m.handlers.emplace(static_cast<size_t>(std::max(1, c.handlerThreads)));
  m.shared.handlers = &*m.handlers;
  return "";
}

int Server::port() const { return impl_->port; }

// Blocks until the io_context stops. It serves once: ioc is not restarted and the handler pool is
// joined at the end.
void Server::Run() {
  Impl& m = *impl_;
  m.signals.async_wait([this](beast::error_code ec, int) {
    if (!ec) Stop();
  });
  m.Accept();
  m.Report();
  std::vector<std::thread> threads;
  // Counts from 1 because the calling thread is a network thread too: a setting of 2 starts one
  // more, and 1 or less starts none.
  for (int i = 1; i < std::max(1, m.shared.config.networkThreads); ++i) threads.emplace_back([&m] { m.ioc.run(); });
  m.ioc.run();
  for (auto& t : threads) t.join();
  // Handlers in flight finish (their storage work is committed) before the end.
  m.handlers->join();
}

// Only posts the work, so it returns at once and can be called from another thread as well as from
// the signal callback. Stopping ioc makes each run() return, and Run then goes on to its joins.
void Server::Stop() {
  net::post(impl_->ioc, [this] {
    beast::error_code ignored;
    impl_->acceptor.close(ignored);
    impl_->ioc.stop();
  });
}

}  // namespace zws::http
