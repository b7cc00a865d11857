// The network module in the browser: each request is one of the browser's
// own transfers (emscripten's fetch), reported to its live requester on the
// main thread at the start of a later frame, under the same contract as the
// desktop's: http and https only, a total time-out, a cap on the reply's
// length, an HTTP error status not counted as a failure.
//
// What the browser decides for itself: the certificates it trusts (caFile is
// not used), redirects (always followed, within the page's rules), the
// connection time-out (only the total one applies), and whether a server of
// another origin may be asked at all (its CORS answer).
#include "engine/net/http.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace zw::net {
namespace {

Http* gCurrent = nullptr;

bool HttpOrHttps(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

double NowMs() { return emscripten_get_now(); }

}  // namespace

struct Http::Transfer {
  RequestId id = 0;
  Handle<Component> requester;
  HttpCallback done;
  HttpRequest request;
  emscripten_fetch_t* fetch = nullptr;
  uint64_t sentFrame = 0;
  double sentMs = 0;
  bool finished = false;
  bool tooLong = false;
  HttpResponse response;

  // A transfer dropped while the browser still runs it is left to finish on
  // its own: closing it in flight would leave the browser writing into a
  // freed record. Its callback then finds no transfer and closes it.
  ~Transfer() {
    if (!fetch) return;
    if (finished) {
      emscripten_fetch_close(fetch);
    } else {
      fetch->userData = nullptr;
    }
  }

  static void OnProgress(emscripten_fetch_t* f) {
    auto* t = static_cast<Transfer*>(f->userData);
    if (t && (f->totalBytes > t->request.maxReplyBytes || f->dataOffset + f->numBytes > t->request.maxReplyBytes))
      t->tooLong = true;
  }

  // Success (2xx) and error (any other status, or no reply) both end here.
  static void OnEnd(emscripten_fetch_t* f) {
    auto* t = static_cast<Transfer*>(f->userData);
    if (!t) {
      emscripten_fetch_close(f);
      return;
    }
    t->finished = true;
    const bool replied = f->readyState == 4 && f->status > 0 && f->status < 600;
    if (replied && f->numBytes > t->request.maxReplyBytes) t->tooLong = true;
    if (replied && !t->tooLong) {
      t->response.status = f->status;
      if (f->data && f->numBytes > 0) t->response.body.assign(f->data, static_cast<size_t>(f->numBytes));
      return;
    }
    t->response.failed = true;
    t->response.status = replied ? f->status : 0;
    if (t->tooLong) {
      t->response.error = "reply longer than " + std::to_string(t->request.maxReplyBytes) + " bytes";
    } else if (NowMs() - t->sentMs >= 0.95 * static_cast<double>(t->request.totalTimeoutMs)) {
      t->response.error = "timed out after " + std::to_string(t->request.totalTimeoutMs) + " ms";
    } else {
      t->response.error = "no reply (refused, unreachable, or not allowed by the server's CORS answer)";
    }
  }
};

Http* Http::Current() { return gCurrent; }

Http::Http(const HttpDef& def) : def_(def), previous_(gCurrent) { gCurrent = this; }

Http::~Http() {
  // Whatever still runs is dropped without a report.
  transfers_.clear();
  finished_.clear();
  if (gCurrent == this) gCurrent = previous_;
}

void Http::Remove(Transfer& t) {}

RequestId Http::Send(Handle<Component> requester, HttpRequest request, HttpCallback done) {
  auto t = std::make_unique<Transfer>();
  t->id = nextId_++;
  t->requester = requester;
  t->done = std::move(done);
  t->request = std::move(request);
  t->sentFrame = frame_;
  t->sentMs = NowMs();
  t->response.url = t->request.url;
  const HttpRequest& r = t->request;
  const RequestId id = t->id;
  if (!HttpOrHttps(r.url)) {
    // Reported in a later frame, as the desktop's transfer library does.
    t->finished = true;
    t->response.failed = true;
    t->response.error = "only http and https are spoken";
    transfers_.push_back(std::move(t));
    return id;
  }
  if (r.method.size() >= sizeof(emscripten_fetch_attr_t{}.requestMethod)) {
    log::Error("net: cannot send a request with the method '" + r.method + "'");
    return 0;
  }

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, r.method.c_str());
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(std::max(1L, r.totalTimeoutMs));
  attr.onsuccess = &Transfer::OnEnd;
  attr.onerror = &Transfer::OnEnd;
  attr.onprogress = &Transfer::OnProgress;
  attr.userData = t.get();
  // The names and values are read while the transfer starts.
  std::vector<const char*> headers;
  for (const auto& [name, value] : r.headers) {
    headers.push_back(name.c_str());
    headers.push_back(value.c_str());
  }
  headers.push_back(nullptr);
  attr.requestHeaders = headers.data();
  if (r.method != "GET" && !r.body.empty()) {
    attr.requestData = r.body.data();
    attr.requestDataSize = r.body.size();
  }
  t->fetch = emscripten_fetch(&attr, r.url.c_str());
  if (!t->fetch) {
    log::Error("net: cannot queue the request for " + RedactUrl(r.url));
    return 0;
  }
  transfers_.push_back(std::move(t));
  return id;
}

void Http::Cancel(RequestId id) {
  std::erase_if(transfers_, [id](const auto& t) { return t->id == id; });
}

void Http::BeginFrame() {
  ++frame_;
  if (transfers_.empty()) return;
  // Requesters that are gone get nothing.
  std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return !t->requester.Get(); });
  Deliver();
}

void Http::Deliver() {
  // Take the finished ones out first: a callback may send new requests.
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    if ((*it)->finished && (*it)->sentFrame < frame_) {
      finished_.push_back(std::move(*it));
      it = transfers_.erase(it);
    } else {
      ++it;
    }
  }
  for (size_t i = 0; i < finished_.size(); ++i) {
    Transfer& t = *finished_[i];
    // The requester may have gone during an earlier callback of this frame.
    if (t.requester.Get() && t.done) t.done(t.response);
  }
  finished_.clear();
}

ZW_REGISTER_MODULE(net, "net", -10, [](Engine&, const EngineConfig&) -> std::unique_ptr<EngineModule> {
  return std::make_unique<Http>();
});

}  // namespace zw::net
