// The network module: one libcurl multi handle, driven without waiting at
// the start of each frame; finished transfers are reported to their live
// requesters on the main thread.
#include "engine/net/http.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace zw::net {
namespace {

// The Http created last. Each one remembers its predecessor and puts it back on destruction if it
// is still the current one.
Http* gCurrent = nullptr;

CURLM* Multi(void* m) { return static_cast<CURLM*>(m); }

// The static initialiser makes curl's global setup run once per process, however many Http objects
// are made.
void GlobalInit() {
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

}  // namespace

// One request with its curl handles, which it owns. Curl keeps raw pointers to this object, its
// error buffer and its request body, so it must not move in memory; the lists hold it by
// unique_ptr and pass on only the pointer.
struct Http::Transfer {
  RequestId id = 0;
  Handle<Component> requester;
  HttpCallback done;
  HttpRequest request;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  uint64_t sentFrame = 0;
  bool finished = false;
  bool tooLong = false;
  CURLcode result = CURLE_OK;
  HttpResponse response;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    // The easy handle goes first because it still refers to the header list.
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  // Curl calls this for each piece of the body. A piece that would pass the limit is refused
  // whole: with a limit of 1000 and 900 bytes stored, a piece of 200 is dropped and the body stays
  // at 900.
  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->response.body.size() + n > t->request.maxReplyBytes) {
      t->tooLong = true;
      return 0;  // makes curl stop the transfer with a write error
    }
    t->response.body.append(data, n);
    return n;
  }
};

Http* Http::Current() { return gCurrent; }

Http::Http(const HttpDef& def) : def_(def), previous_(gCurrent) {
  GlobalInit();
  multi_ = curl_multi_init();
  // The object stays usable without a multi handle: Send returns 0 and BeginFrame does no
  // transfers.
  if (!multi_) {
    log::Error("net: cannot start the HTTP client; online requests are off");
  } else {
    curl_multi_setopt(Multi(multi_), CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(def_.maxConnections));
  }
  gCurrent = this;
}

Http::~Http() {
  // Cancel whatever still runs: no callback, every handle freed.
  for (auto* list : {&transfers_, &finished_}) {
    for (auto& t : *list) Remove(*t);
    list->clear();
  }
  if (multi_) curl_multi_cleanup(Multi(multi_));
  if (gCurrent == this) gCurrent = previous_;
}

// A queued easy handle must leave the multi handle before ~Transfer frees it, so the paths that
// drop a queued transfer call this first.
void Http::Remove(Transfer& t) {
  if (t.easy && multi_) curl_multi_remove_handle(Multi(multi_), t.easy);
}

// Returns 0 when nothing was queued, and done is then never called. Otherwise the request only
// joins the queue here; the transfer work is done by curl_multi_perform in BeginFrame.
RequestId Http::Send(Handle<Component> requester, HttpRequest request, HttpCallback done) {
  if (!multi_) return 0;
  auto t = std::make_unique<Transfer>();
  t->id = nextId_++;
  t->requester = requester;
  t->done = std::move(done);
  t->request = std::move(request);
  t->sentFrame = frame_;
  t->response.url = t->request.url;
  t->easy = curl_easy_init();
  if (!t->easy) {
    log::Error("net: cannot create a transfer for " + RedactUrl(t->request.url));
    return 0;
  }
  CURL* e = t->easy;
  // Refers to the copy inside the transfer, as the parameter has been moved from. Curl does not
  // copy the body set below, so it has to live as long as the transfer.
  const HttpRequest& r = t->request;
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
  if (r.followRedirects) {
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  }
  // Keeps curl from using signals for its timeouts, which do not mix well with threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // The extra file replaces only the default bundle; the system's hashed
  // certificate folder stays in use, so the system store is still trusted.
  if (!r.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, r.caFile.c_str());
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r.totalTimeoutMs);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  if (r.method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    // A DELETE without a body is sent with none at all; other methods send even an empty body,
    // with its length of 0. The explicit size lets a body contain zero bytes.
    if (r.method != "DELETE" || !r.body.empty()) {
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }
  }
  // No "Expect: 100-continue" round trip for bodies.
  t->headers = curl_slist_append(t->headers, "Expect:");
  for (const auto& [name, value] : r.headers)
    t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

  // On failure the transfer is not yet in transfers_, so leaving the function frees it.
  if (curl_multi_add_handle(Multi(multi_), e) != CURLM_OK) {
    log::Error("net: cannot queue the request for " + RedactUrl(r.url));
    return 0;
  }
  const RequestId id = t->id;
  transfers_.push_back(std::move(t));
  return id;
}

// Drops the transfer without calling its callback. An id that is not in transfers_ is ignored,
// including one that Deliver has already moved out.
void Http::Cancel(RequestId id) {
  auto it = std::find_if(transfers_.begin(), transfers_.end(), [id](const auto& t) { return t->id == id; });
  if (it == transfers_.end()) return;
  Remove(**it);
  transfers_.erase(it);
}

void Http::BeginFrame() {
  ++frame_;
  if (transfers_.empty() || !multi_) return;

  // Requesters that are gone get nothing: their transfers stop now.
  std::erase_if(transfers_, [this](const std::unique_ptr<Transfer>& t) {
    if (t->requester.Get()) return false;
    Remove(*t);
    return true;
  });
  if (transfers_.empty()) return;

  int running = 0;
  curl_multi_perform(Multi(multi_), &running);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    if (!t) continue;
    // The transfer is only marked here and its result copied, because msg becomes invalid once the
    // handle is removed.
    t->finished = true;
    t->result = msg->data.result;
  }
  Deliver();
}

void Http::Deliver() {
  // Take the finished ones out first: a callback may send new requests.
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    // A reply is never delivered in the frame its request was sent. A request sent from a callback
    // in frame 7 can be reported in frame 8 at the earliest.
    if ((*it)->finished && (*it)->sentFrame < frame_) {
      finished_.push_back(std::move(*it));
      it = transfers_.erase(it);
    } else {
      ++it;
    }
  }
  for (size_t i = 0; i < finished_.size(); ++i) {
    Transfer& t = *finished_[i];
    Remove(t);
    // Curl writes a long here, so an int would not do. The status stays 0 if no response arrived.
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = static_cast<int>(status);
    // Only a failed transfer counts as failed. A 404 reply arrives with CURLE_OK and is told apart
    // by its status.
    if (t.result != CURLE_OK) {
      t.response.failed = true;
      // Tested first, since curl itself would report just a write error.
      if (t.tooLong) {
        t.response.error = "reply longer than " + std::to_string(t.request.maxReplyBytes) + " bytes";
      } else {
        t.response.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(t.result);
      }
    }
    // The requester may have gone during an earlier callback of this frame.
    if (t.requester.Get() && t.done) t.done(t.response);
  }
  finished_.clear();
}

ZW_REGISTER_MODULE(net, "net", -10, [](Engine&, const EngineConfig&) -> std::unique_ptr<EngineModule> {
  return std::make_unique<Http>();
});

}  // namespace zw::net
