// The server's defences on their own: rate limits that a flood of keys
// cannot reset, the client's address behind trusted proxies, and the
// password delay that slows guessers but never the account's owner.
#include <gtest/gtest.h>

#include <memory>

#include "server/client_address.h"
#include "server/db.h"
#include "server/login_delay.h"
#include "server/rate_limit.h"
#include "support/test_env.h"

namespace zws_test {
namespace {

using Clock = zws::RateLimit::Clock;

TEST(RateLimit, AFloodOfKeysNeverGivesALimitedKeyAFreshBurst) {
  zws::RateLimit limit(10, 100);
  const Clock::time_point t0 = Clock::now();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(limit.Allow("victim", t0));
  EXPECT_FALSE(limit.Allow("victim", t0));
  // Many more keys than the table holds, within the same second.
  int refused = 0;
  for (int i = 0; i < 1000; ++i) refused += !limit.Allow("flood" + std::to_string(i), t0);
  EXPECT_LE(limit.size(), 100u);
  EXPECT_GT(refused, 0);                    // the table was full of buckets still in use
  EXPECT_FALSE(limit.Allow("victim", t0));  // and the limited key kept its bucket
  // Six seconds refill one request of ten a minute.
  EXPECT_TRUE(limit.Allow("victim", t0 + std::chrono::seconds(6)));
  EXPECT_FALSE(limit.Allow("victim", t0 + std::chrono::seconds(6)));
}

TEST(RateLimit, IdleBucketsMakeRoomAndPeekCountsNothing) {
  zws::RateLimit limit(60, 2);
  const Clock::time_point t0 = Clock::now();
  EXPECT_TRUE(limit.Allow("a", t0));
  EXPECT_TRUE(limit.Allow("b", t0));
  EXPECT_FALSE(limit.Allow("c", t0));  // both still refilling
  const Clock::time_point later = t0 + std::chrono::seconds(2);  // a and b full again
  EXPECT_TRUE(limit.Allow("c", later));
  EXPECT_EQ(limit.size(), 2u);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(limit.Peek("c", later));
  EXPECT_TRUE(limit.Allow("c", later));
}

TEST(TrustedProxies, TheClientIsTheRightmostHopThatIsNotATrustedProxy) {
  zws::TrustedProxies p;
  ASSERT_EQ(p.Add("127.0.0.1"), "");
  ASSERT_EQ(p.Add("10.0.0.0/8"), "");
  ASSERT_EQ(p.Add("fd00::/8"), "");
  EXPECT_NE(p.Add("10.0.0.0/33"), "");
  EXPECT_NE(p.Add("proxy.example"), "");
  struct Case {
    const char* peer;
    const char* forwardedFor;
    const char* client;
  };
  const Case cases[] = {
      {"203.0.113.9", "1.2.3.4", "203.0.113.9"},                 // not a proxy: its header is ignored
      {"127.0.0.1", "198.51.100.7", "198.51.100.7"},
      {"127.0.0.1", "6.6.6.6, 198.51.100.7", "198.51.100.7"},    // the client's own entry proves nothing
      {"127.0.0.1", "6.6.6.6, 198.51.100.7, 10.1.2.3", "198.51.100.7"},  // a second trusted hop is skipped
      {"127.0.0.1", "10.1.2.3, 10.4.5.6", "10.1.2.3"},           // all trusted: the farthest one
      {"127.0.0.1", "", "127.0.0.1"},
      {"127.0.0.1", "6.6.6.6, junk, 198.51.100.7", "198.51.100.7"},
      {"127.0.0.1", "junk", "127.0.0.1"},
      {"::ffff:127.0.0.1", "2001:db8::1", "2001:db8::1"},
      {"fd00::5", " 2001:db8::2 ", "2001:db8::2"},
  };
  for (const Case& c : cases) EXPECT_EQ(p.ClientAddress(c.peer, c.forwardedFor), c.client) << c.peer << " " << c.forwardedFor;
  EXPECT_EQ(zws::TrustedProxies().ClientAddress("127.0.0.1", "1.2.3.4"), "127.0.0.1");
}

TEST(AddressKey, IPv6AddressesOfOneNetworkShareAKey) {
  EXPECT_EQ(zws::AddressKey("2001:db8:1:2:aaaa::1"), zws::AddressKey("2001:db8:1:2:bbbb::9"));
  EXPECT_NE(zws::AddressKey("2001:db8:1:2::1"), zws::AddressKey("2001:db8:1:3::1"));
  EXPECT_EQ(zws::AddressKey("198.51.100.7"), "198.51.100.7");
}

TEST(LoginDelay, GuessersWaitLongerAndLongerWhileTheOwnerIsNeverHeldUp) {
  zw_test::TempDir dir;
  std::unique_ptr<zws::Db> db;
  ASSERT_EQ(zws::OpenSqlite(dir.path() + "/d.db", db), "");
  zws::LoginDelay delay(*db);
  ASSERT_EQ(delay.Migrate(), "");
  const int64_t t = 1'000'000'000;
  EXPECT_EQ(delay.WaitMs("alice", "6.6.6.6", t), 0);
  for (int i = 0; i < 10; ++i) delay.Failed("alice", "6.6.6.6", t);
  EXPECT_EQ(delay.WaitMs("alice", "6.6.6.6", t), delay.DelayMs(10));
  EXPECT_EQ(delay.DelayMs(5), 0);  // a few mistyped passwords bring no wait
  EXPECT_GT(delay.DelayMs(10), 0);
  EXPECT_LT(delay.DelayMs(7), delay.DelayMs(9));
  EXPECT_EQ(delay.DelayMs(1000), 300'000);  // capped
  // The owner from an address that has not failed tries at once.
  EXPECT_EQ(delay.WaitMs("alice", "198.51.100.7", t), 0);
  // A second guessing address waits after its first failure, by the account's count.
  delay.Failed("alice", "7.7.7.7", t);
  EXPECT_EQ(delay.WaitMs("alice", "7.7.7.7", t), delay.DelayMs(11));
  EXPECT_EQ(delay.WaitMs("bob", "6.6.6.6", t), 0);  // other accounts are untouched
  // The wait, now by the account's eleven failures, runs out; a right
  // password clears the count.
  EXPECT_EQ(delay.WaitMs("alice", "6.6.6.6", t + delay.DelayMs(10)), delay.DelayMs(11) - delay.DelayMs(10));
  EXPECT_EQ(delay.WaitMs("alice", "6.6.6.6", t + delay.DelayMs(11)), 0);
  delay.Succeeded("alice");
  EXPECT_EQ(delay.WaitMs("alice", "7.7.7.7", t), 0);
  // Failures older than the window are forgotten.
  delay.Failed("carol", "6.6.6.6", t);
  for (int i = 0; i < 9; ++i) delay.Failed("carol", "6.6.6.6", t);
  const int64_t hourLater = t + 3600 * 1000 + 1;
  delay.Failed("carol", "6.6.6.6", hourLater);
  EXPECT_EQ(delay.WaitMs("carol", "6.6.6.6", hourLater), delay.DelayMs(1));
}

}  // namespace
}  // namespace zws_test
