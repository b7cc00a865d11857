#pragma once
// The server's HTTP/1.1 transport: event-driven on a few network threads
// (Boost.Beast on Boost.Asio, TLS through OpenSSL), with the route handlers
// run on a separate pool so that storage work never holds a network thread.
// Every connection is bounded: deadlines for the TLS handshake, the wait for
// a request, its headers, its body and the answer's write; limits on header
// count and size and on the body whatever its framing; caps on connections
// in total and per address. Requests on one connection are answered in
// order (pipelining), kept alive without a request count cap.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "server/http/message.h"

namespace zws::http {

struct TransportConfig {
  std::string listen = "0.0.0.0";
  int port = 8443;            // 0: any free port (see Server::port())
  int backlog = 4096;         // the kernel caps it at net.core.somaxconn
  int networkThreads = 2;
  int handlerThreads = 8;     // the pool that runs the handlers (and their storage work)
  // TLS unless both are empty (plain HTTP).
  std::string certFile, keyFile;

  std::chrono::milliseconds handshakeTimeout{5000};  // TCP accept to the end of the TLS handshake
  std::chrono::milliseconds idleTimeout{15000};      // a kept-alive connection's wait for its next request
  std::chrono::milliseconds firstRequestTimeout{5000};  // a new connection's wait for its first byte
  std::chrono::milliseconds headerTimeout{5000};     // the first byte of a request to the end of its headers
  std::chrono::milliseconds bodyTimeout{10000};      // the end of the headers to the end of the body
  std::chrono::milliseconds writeTimeout{10000};     // one answer's write

  size_t maxHeaderBytes = 16 * 1024;  // request line and headers together
  size_t maxHeaderCount = 100;
  size_t maxBodyBytes = 16 * 1024;
  int maxConnections = 10000;
  int maxConnectionsPerAddress = 256;
  int reportSeconds = 10;  // how often the counts of cut and refused connections are logged (when any changed)
};

// Answers one request (on a handler thread).
using App = std::function<void(Request&, Response&)>;

class Server {
 public:
  Server(TransportConfig config, App app);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Loads the certificate and binds the port. "" on success, else one line
  // saying why not (a port in use is an error: the socket never shares it).
  std::string Start();
  int port() const;
  // Serves until Stop() or SIGINT/SIGTERM; the handlers in flight finish.
  void Run();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Raises the soft limit of open files to the hard limit; the new soft limit.
long RaiseOpenFileLimit();

}  // namespace zws::http
