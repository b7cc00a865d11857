#pragma once
// Counts of what the transport did to its connections, reported to the log
// as the changes since the last report, so that attacks and their cuts show
// as a few lines instead of one per connection.
#include <atomic>
#include <cstdint>
#include <string>

namespace zws::http {

struct TransportStats {
  std::atomic<uint64_t> accepted{0};
  std::atomic<uint64_t> requests{0};
  std::atomic<uint64_t> refusedTotal{0};    // over the total connection cap
  std::atomic<uint64_t> refusedAddress{0};  // over the per-address cap
  std::atomic<uint64_t> cutIdle{0};         // no request (or no TLS handshake) in time
  std::atomic<uint64_t> cutSlowHeader{0};   // headers not complete in time
  std::atomic<uint64_t> cutSlowBody{0};     // body not complete in time
  std::atomic<uint64_t> cutSlowRead{0};     // the client did not take the answer in time
  std::atomic<uint64_t> tlsFailed{0};
  std::atomic<uint64_t> headerTooLarge{0};  // 431
  std::atomic<uint64_t> bodyTooLarge{0};    // 413
  std::atomic<uint64_t> badRequest{0};      // 400 before any handler
  std::atomic<uint64_t> acceptFailed{0};    // accept() errors (out of descriptors...)

  // "transport, last N s: ..." with the counts that changed since the last
  // call, or "" when none did.
  std::string Report(int seconds, int openConnections);

 private:
  static constexpr int kCount = 13;
  uint64_t last_[kCount] = {};
};

}  // namespace zws::http
