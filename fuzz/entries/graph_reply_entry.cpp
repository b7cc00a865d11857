/*
 * Runs one fuzz input, as an HTTP status and a body, through the judging of five reply types and
 * the error reader, and aborts when a reply's error flag and message disagree.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/net/http.h"
#include "fuzz_entries.h"
#include "social/graph_response.h"

namespace zw_fuzz {

namespace {

template <class T>
void Judge(const zw::net::HttpResponse& http) {
  const FBResponse<T> r = JudgeGraphReply<T>(http);
  if (r.IsError == r.ErrorMessage.empty()) {
    std::fprintf(stderr, "graph fuzz: an error without a message, or a success with one\n");
    std::abort();
  }
}

}  // namespace

int GraphReply(const uint8_t* data, size_t size) {
  static const int kStatuses[] = {200, 201, 204, 301, 400, 401, 404, 429, 500, 0};
  zw::net::HttpResponse http;
  // A first byte of 12 picks index 2, status 204. Empty input means 200 with an empty body, and
  // the entry 0 marks the request as failed.
  const int status = size ? kStatuses[data[0] % (sizeof kStatuses / sizeof kStatuses[0])] : 200;
  http.failed = status == 0;
  http.status = status;
  http.url = "https://graph.invalid/v2.10/me?access_token=x";
  if (size > 1) http.body.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  Judge<FBMeDataModel>(http);
  Judge<FBFriendDataModel>(http);
  Judge<FBFriendsDataModel>(http);
  Judge<FBDeviceLoginDataModel>(http);
  Judge<FBDeviceLoginStatusDataModel>(http);
  (void)GraphError(http.body);
  return 0;
}

}  // namespace zw_fuzz
