#pragma once
// The network module: HTTP(S) requests on libcurl's multi interface.
//
// Everything runs on the main thread. Send() only queues the transfer; the
// module drives every transfer a little at the start of each frame (it is the
// first module in the frame order) and never waits on the network. Each
// request reports exactly once, through its callback, in a later frame than
// the one that sent it, and only while its requester (a component) is alive:
// a requester destroyed meanwhile gets nothing and its transfer is dropped at
// the next poll. Transfers still running when the module goes (engine exit)
// are cancelled without a report.
//
// Certificates are always verified against the system's CA store; a request
// may name one more CA file to trust (for self-hosted servers), which is
// trusted in addition to the system store. Only http and https are spoken,
// and redirects are followed only by requests that ask for it (at most five,
// to http or https only).
//
// URLs in the module's own log lines go through RedactUrl, so a token in a
// query ("access_token=...") never reaches the log.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/handle.h"
#include "engine/module.h"

namespace zw {

class Component;

namespace net {

struct HttpRequest {
  std::string method = "GET";  // GET, POST, PUT, PATCH, DELETE
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;            // sent as is (POST, PUT, PATCH)
  std::string caFile;          // one more CA file to trust; empty: the system store only
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  size_t maxReplyBytes = 4 * 1024 * 1024;  // a longer reply fails
  bool followRedirects = false;
};

struct HttpResponse {
  // True when no complete HTTP reply arrived (refused, timed out, bad
  // certificate, reply too long...). An HTTP error status is not a failure
  // here: judging the status is the caller's business.
  bool failed = false;
  int status = 0;      // HTTP status code; 0 when no reply arrived
  std::string error;   // why it failed; empty on success
  std::string url;     // the request's URL
  std::string body;    // the reply body (what arrived of it)
};

// The URL with the value of every secret query parameter ("access_token",
// "client_secret", "code") replaced by "<redacted>"; for log lines.
std::string RedactUrl(const std::string& url);

using HttpCallback = std::function<void(const HttpResponse&)>;
using RequestId = uint64_t;

struct HttpDef {
  int maxConnections = 8;  // transfers running at once; the rest wait their turn
};

class Http : public EngineModule {
 public:
  explicit Http(const HttpDef& def = {});
  ~Http() override;
  Http(const Http&) = delete;
  Http& operator=(const Http&) = delete;

  // The live module, or nullptr (engine made without modules).
  static Http* Current();

  const char* name() const override { return "net"; }
  void BeginFrame() override;

  // Queues a request for requester; its callback runs on the main thread in
  // a later frame, once, unless the requester is gone by then. Returns the
  // request's id, or 0 when it could not be started (then no callback runs).
  RequestId Send(Handle<Component> requester, HttpRequest request, HttpCallback done);
  // Drops a request without a report; unknown ids are ignored.
  void Cancel(RequestId id);
  // Requests sent and not yet reported or dropped.
  int InFlight() const { return static_cast<int>(transfers_.size()); }

 private:
  struct Transfer;
  void Deliver();
  void Remove(Transfer& t);

  HttpDef def_;
  void* multi_ = nullptr;  // CURLM*
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<std::unique_ptr<Transfer>> finished_;  // reused between frames
  RequestId nextId_ = 1;
  uint64_t frame_ = 0;
  Http* previous_ = nullptr;
};

}  // namespace net
}  // namespace zw
