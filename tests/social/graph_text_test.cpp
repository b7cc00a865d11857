// Graph addresses, status names and reply records, without a network.
#include <gtest/gtest.h>

#include "social/graph_records.h"
#include "social/graph_url.h"
#include "social/http_status_name.h"

namespace {

TEST(GraphUrl, ParametersInOrderAndTheTokenLast) {
  // The "|" must arrive as %7C, while the commas and parentheses in the parameter values below
  // stay as they are.
  const std::string token = "1234|abcd";
  struct Case {
    GraphParameters parameters;
    // Null stands for no token; the address then still ends in "access_token=".
    const std::string* token;
    std::string want;
  } cases[] = {
      {{}, nullptr, "https://g/v2.10/me?access_token="},
      {{{"fields", "id,name,picture.width(100).height(100)"}, {"limit", "250"}}, nullptr,
       "https://g/v2.10/me?fields=id,name,picture.width(100).height(100)&limit=250&access_token="},
      {{{"scope", "public_profile,user_friends"}}, &token,
       "https://g/v2.10/me?scope=public_profile,user_friends&access_token=1234%7Cabcd"},
      // Values from outside stay one parameter each.
      {{{"code", "a&b=c#d e+f%"}}, nullptr, "https://g/v2.10/me?code=a%26b%3Dc%23d%20e%2Bf%25&access_token="},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildGraphUrl("https://g", "/me", c.parameters, c.token), c.want);
  EXPECT_EQ(EncodePathSegment("1000123"), "1000123");
  // The dots are encoded along with the slash, so an id can never act as a step up to another
  // path.
  EXPECT_EQ(EncodePathSegment("../me?x=1"), "%2E%2E%2Fme%3Fx%3D1");
}

TEST(HttpStatusName, NamedCodesAndDecimalForTheRest) {
  EXPECT_EQ(HttpStatusName(404), "NotFound");
  EXPECT_EQ(HttpStatusName(400), "BadRequest");
  EXPECT_EQ(HttpStatusName(200), "OK");
  // A code without a name, even one outside the HTTP range such as 0, comes back as its digits.
  EXPECT_EQ(HttpStatusName(0), "0");
  EXPECT_EQ(HttpStatusName(599), "599");
}

// A field of the wrong kind costs only that field, not its record: the second friend loses the
// numeric id but keeps "Bo". Unknown fields such as "extra" and "paging" are passed over.
TEST(GraphRecords, DecodeByNameIgnoringStrangersAndWrongKinds) {
  FBFriendsDataModel friends;
  ASSERT_TRUE(FromGraphJson(nlohmann::json::parse(R"({"data":[
      {"id":"1","name":"Ann","extra":true,"picture":{"data":{"width":100,"height":"tall","url":"u","is_silhouette":true}}},
      7, {"id":2, "first_name":"Bo"}], "paging":{}})"),
                            friends));
  // The array has three elements; the bare 7 is not an object and is dropped.
  ASSERT_EQ(friends.data.size(), 2u);
  EXPECT_EQ(friends.data[0].name, "Ann");
  EXPECT_EQ(friends.data[0].picture.data.width, 100);
  EXPECT_EQ(friends.data[0].picture.data.height, 0);  // not a number: unset
  EXPECT_TRUE(friends.data[0].picture.data.is_silhouette);
  EXPECT_EQ(friends.data[1].id, "");  // not a string: unset
  EXPECT_EQ(friends.data[1].first_name, "Bo");
  FBDeviceLoginDataModel device;
  EXPECT_TRUE(FromGraphJson(nlohmann::json::parse(R"({"code":"c","interval":1e12,"expires_in":300})"), device));
  EXPECT_EQ(device.interval, 0);  // out of range: unset
  EXPECT_EQ(device.expires_in, 300);
  // The outermost value has to be an object, or decoding fails as a whole.
  EXPECT_FALSE(FromGraphJson(nlohmann::json::parse("[1]"), device));
  auto error = GraphError(R"({"error":{"message":"m","error_subcode":1349174}})");
  // An ASSERT, because the next line dereferences the result.
  ASSERT_TRUE(error);
  EXPECT_EQ(error->error_subcode, 1349174);
  // Text that is not JSON gives an empty result.
  EXPECT_FALSE(GraphError("nope"));
}

}  // namespace
