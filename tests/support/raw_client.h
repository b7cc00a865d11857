#pragma once
// A client that sends exactly the bytes it is given, over TCP or TLS, for
// tests of what a server does with malformed, slow or hostile clients. It
// can take its source address from 127.0.0.0/8 so that many "clients" come
// from different addresses. Blocking, with a time-out on every read.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace zw_test {

class RawClient {
 public:
  // A client TLS context shared by all (certificates are not checked: the
  // tests talk to their own server on loopback).
  static SSL_CTX* Context() {
    static SSL_CTX* ctx = [] {
      SSL_CTX* c = SSL_CTX_new(TLS_client_method());
      SSL_CTX_set_verify(c, SSL_VERIFY_NONE, nullptr);
      // As browsers do, whatever this machine's OpenSSL defaults say.
      SSL_CTX_set1_groups_list(c, "X25519:P-256:P-384");
      return c;
    }();
    return ctx;
  }

  RawClient() = default;
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;
  ~RawClient() { Close(); }

  // Connects to 127.0.0.1:port from source (e.g. "127.0.3.7"; "" any).
  bool Connect(int port, bool tls, const std::string& source = "", SSL_SESSION* resume = nullptr) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (!source.empty()) {
      sockaddr_in from{};
      from.sin_family = AF_INET;
      inet_pton(AF_INET, source.c_str(), &from.sin_addr);
      if (bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) return false;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return false;
    if (!tls) return true;
    ssl_ = SSL_new(Context());
    SSL_set_fd(ssl_, fd_);
    if (resume) SSL_set_session(ssl_, resume);
    return SSL_connect(ssl_) == 1;
  }
  bool Resumed() const { return ssl_ && SSL_session_reused(ssl_); }
  // The session to resume with later (after a read, when TLS 1.3 tickets
  // have arrived); the caller frees it.
  SSL_SESSION* Session() const { return ssl_ ? SSL_get1_session(ssl_) : nullptr; }

  bool Send(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const int n = ssl_ ? SSL_write(ssl_, bytes.data() + done, static_cast<int>(bytes.size() - done))
                         : static_cast<int>(::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL));
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  // Reads what is there within timeout (at least one byte); false at the
  // end of the stream or a time-out with nothing read.
  bool ReadSome(std::string& out, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
      if (!(ssl_ && SSL_pending(ssl_) > 0)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) return false;
      }
      char buf[16384];
      const int n = ssl_ ? SSL_read(ssl_, buf, sizeof buf) : static_cast<int>(::recv(fd_, buf, sizeof buf, 0));
      if (n > 0) {
        out.append(buf, static_cast<size_t>(n));
        return true;
      }
      // A TLS record without application data (a session ticket) leaves
      // the connection open: wait on.
      if (ssl_ && SSL_get_error(ssl_, n) == SSL_ERROR_WANT_READ) {
        if (std::chrono::steady_clock::now() >= end) return false;
        continue;
      }
      closedByPeer_ = true;
      return false;
    }
  }

  // One whole answer (headers and a Content-Length body, unless withBody is
  // false as for HEAD) from what was read and what comes within timeout; ""
  // when none came.
  std::string ReadResponse(std::chrono::milliseconds timeout = std::chrono::seconds(10), bool withBody = true) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
      const size_t head = pending_.find("\r\n\r\n");
      if (head != std::string::npos) {
        size_t length = 0;
        const size_t cl = Lower(pending_.substr(0, head)).find("\r\ncontent-length:");
        if (cl != std::string::npos && withBody) length = std::stoul(pending_.substr(cl + 17));
        if (pending_.size() >= head + 4 + length) {
          std::string r = pending_.substr(0, head + 4 + length);
          pending_.erase(0, head + 4 + length);
          return r;
        }
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(pending_, left)) return "";
    }
  }

  // True when the server closes the connection within timeout (anything it
  // sends before is dropped).
  bool ClosedWithin(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!closedByPeer_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      std::string ignored;
      ReadSome(ignored, left);
    }
    return true;
  }
  bool closedByPeer() const { return closedByPeer_; }

  void Close() {
    if (ssl_) {
      // Marks the connection as ended cleanly (sending nothing): OpenSSL
      // would otherwise drop its session, and the next connection could not
      // resume it.
      SSL_set_quiet_shutdown(ssl_, 1);
      SSL_shutdown(ssl_);
      SSL_free(ssl_);
    }
    ssl_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }

  static int Status(const std::string& response) {
    return response.size() > 12 && response.rfind("HTTP/1.", 0) == 0 ? std::stoi(response.substr(9, 3)) : 0;
  }

 private:
  static std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  int fd_ = -1;
  SSL* ssl_ = nullptr;
  std::string pending_;
  bool closedByPeer_ = false;
};

}  // namespace zw_test
