/*
 * Turns running totals into a log line of what changed between two calls, pairing each counter
 * with its last reported value by position.
 */
#include "server/http/transport_stats.h"

namespace zws::http {

std::string TransportStats::Report(int seconds, int openConnections) {
  const std::pair<const char*, std::atomic<uint64_t>*> counts[kCount] = {
      {"connections accepted", &accepted},
      {"requests", &requests},
      {"refused over the connection cap", &refusedTotal},
      {"refused over the per-address cap", &refusedAddress},
      {"cut idle", &cutIdle},
      {"cut slow headers", &cutSlowHeader},
      {"cut slow body", &cutSlowBody},
      {"cut slow reader", &cutSlowRead},
      {"TLS handshakes failed", &tlsFailed},
      {"headers too large (431)", &headerTooLarge},
      {"bodies too large (413)", &bodyTooLarge},
      {"bad framing (400)", &badRequest},
      {"accept failures", &acceptFailed},
  };
  std::string line;
  for (int i = 0; i < kCount; ++i) {
    // One load serves both the difference and last_, so an increment that lands after it shows in
    // the next report instead of being lost. With last_ at 10 and a reading of 14 the line says 4.
    const uint64_t now = counts[i].second->load();
    if (now == last_[i]) continue;
    line += (line.empty() ? "" : ", ") + std::to_string(now - last_[i]) + " " + counts[i].first;
    last_[i] = now;
  }
  if (line.empty()) return "";
  return "transport, last " + std::to_string(seconds) + " s: " + line + "; " + std::to_string(openConnections) +
         " open";
}

}  // namespace zws::http
