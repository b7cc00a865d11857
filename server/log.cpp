/*
 * Writes time-stamped lines to standard error and blanks secret query values in request targets
 * before they are logged.
 */
#include "server/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace zws {

void Log(const std::string& line) {
  // One mutex for all callers keeps lines from different threads whole.
  static std::mutex mutex;
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::lock_guard lock(mutex);
  std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
}

}  // namespace zws

#include <httplib.h>

namespace zws {

std::string RedactedTarget(const std::string& target) {
  const size_t q = target.find('?');
  if (q == std::string::npos) return target;
  std::string out = target.substr(0, q + 1);
  const std::string query = target.substr(q + 1);
  size_t start = 0;
  bool first = true;
  // The "<=" lets an empty last part through, so "a=1&" comes out with its "&" intact.
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string part = query.substr(start, end - start);
    const size_t eq = part.find('=');
    // The key is decoded before it is compared, so "access%5Ftoken=x" is redacted too; the output
    // keeps the key as it was written.
    const std::string key = httplib::detail::decode_url(part.substr(0, eq), true);
    if (!first) out += '&';
    first = false;
    if (eq != std::string::npos &&
        (key == "access_token" || key == "code" || key == "password" || key == "ticket" || key == "form_token")) {
      out += part.substr(0, eq) + "=[redacted]";
    } else {
      out += part;
    }
    start = end + 1;
  }
  return out;
}

}  // namespace zws
