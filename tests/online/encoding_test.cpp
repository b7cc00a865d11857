// What goes on the wire, byte for byte: query strings with the backend's URL
// encoding, request bodies with the system fields cut, the changeId tag, and
// how replies are judged.
#include <gtest/gtest.h>

#include "online/azure_records.h"
#include "online/azure_reply.h"
#include "online/body_encoding.h"
#include "online/change_id.h"
#include "online/row_json.h"
#include "online/table_query.h"

namespace {

// Set options come out in a fixed order: $filter, $orderby, $top, $skip, $select. An unset option
// adds nothing, so the default TableQuery gives an empty string without even the "?". The filter
// is wrapped in parentheses that stay unescaped.
TEST(QueryString, FormsOfTheRequestsTheGameSends) {
  struct Case {
    const char* name;
    TableQuery query;
    const char* expected;
  };
  // In orderBy, true means descending: {"score", true} becomes score+desc. Commas between sort
  // keys stay literal, while those inside select are escaped as %2c, because select is passed as
  // one ready-made string.
  const Case cases[] = {
      {"nothing set: no query at all", {}, ""},
      {"leaderboard of scene 2 level 3",
       {.filter = "scene eq '2' and level eq '3'",
        .orderBy = {{"score", true}, {"updatedAt", false}},
        .top = 50,
        .select = "scene,level,score,facebookId"},
       "?$filter=(scene+eq+%272%27+and+level+eq+%273%27)&$orderby=score+desc,updatedAt+asc&$top=50"
       "&$select=scene%2clevel%2cscore%2cfacebookId"},
      {"own rows", {.filter = "userId eq 'abc'", .orderBy = {{"scene", false}, {"level", false}}, .select = "scene,level,score"},
       "?$filter=(userId+eq+%27abc%27)&$orderby=scene+asc,level+asc&$select=scene%2clevel%2cscore"},
      {"friends", {.orderBy = {{"facebookFriendId", true}}, .select = "facebookId,facebookFriendId,facebookFriendName"},
       "?$orderby=facebookFriendId+desc&$select=facebookId%2cfacebookFriendId%2cfacebookFriendName"},
      {"skip only", {.skip = 7}, "?$skip=7"},
      {"top and skip", {.top = 3, .skip = 4}, "?$top=3&$skip=4"},
  };
  for (const Case& c : cases) EXPECT_EQ(QueryString(c.query), c.expected) << c.name;
}

// A space becomes "+", so a real plus sign has to become %2b or the two could not be told apart
// when decoded.
TEST(UrlEncode, ReservedControlAndNonAsciiBytesAreEscapedInLowerCase) {
  EXPECT_EQ(UrlEncode("a b"), "a+b");
  EXPECT_EQ(UrlEncode("@&;:<>=?'/\\!#%+$,{}|^[]\"`"),
            "%40%26%3b%3a%3c%3e%3d%3f%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%22%60");
  EXPECT_EQ(UrlEncode("\x01\x1f\x7f"), "%01%1f%7f");
  // Escaping works on bytes, not characters: é is two bytes in UTF-8, C3 and A9, and gives two
  // escapes.
  EXPECT_EQ(UrlEncode("é"), "%c3%a9");
  EXPECT_EQ(UrlEncode("AZaz09-_.~*()"), "AZaz09-_.~*()");
  // A quote in a value cannot end the filter's string early.
  EXPECT_EQ(UrlEncode("userId eq 'a' or '1'='1'"), "userId+eq+%27a%27+or+%271%27%3d%271%27");
}

// The bodies are compared as text, so key order counts as well as values. Fields the test never
// sets still go out with their defaults, such as revision 1, an empty userId and testData as the
// string "false", but no id appears.
TEST(BodyEncoding, ANewHighscoreRowIsSentWithoutSystemFields) {
  HighscoreDataModel row;
  row.scene = 2;
  row.level = 3;
  row.score = 1500;
  row.facebookId = "fb1";
  row.changeId = "U/fVfi3W/a";
  EXPECT_EQ(EncodeBody(ToJson(row)),
            R"({"revision":1,"scene":2,"level":3,"score":1500,"userId":"","facebookId":"fb1","changeId":"U/fVfi3W/a","testData":"false"})");
  EXPECT_EQ(EncodeBody(ToJson(RefreshFriendsDataModel{})), R"({"globalLeaderboard":false})");
  EXPECT_EQ(EncodeBody(ToJson(RefreshFriendsDataModel{.globalLeaderboard = true})), R"({"globalLeaderboard":true})");
}

// Of the six system fields only id survives, and it is written ahead of the record's own keys.
TEST(BodyEncoding, SystemFieldsAreCutButANonEmptyIdStays) {
  SystemFields sys{.id = "row-7", .createdAt = "2024-01-02T03:04:05.678Z", .updatedAt = "2024-01-02T03:04:05Z",
                   .version = "AAAAAAAAB9E=", .deleted = true, .rowNumber = "12"};
  nlohmann::ordered_json rec;
  rec["score"] = 5;
  EXPECT_EQ(EncodeBody(rec, sys), R"({"id":"row-7","score":5})");
  // Case does not matter to the cut; a value outside its pattern stays.
  EXPECT_EQ(CutSystemFields(R"({"ID":"","Deleted":FALSE,"version":"a b","x":1})"), R"({"version":"a b","x":1})");
}

// Ten Base64 characters carry 6 bits each, so the tag keeps 60 of the hash's 256 bits.
TEST(ChangeId, IsTheStartOfTheBase64OfTheSha256) {
  EXPECT_EQ(ChangeId("abc", 2, 3, 1500, "#_:"), "U/fVfi3W/a");
  EXPECT_EQ(ChangeId("", 1, 1, 0, "#_:"), "l4poII5nWa");
  // Only the length is checked here, so the default for the last argument is not pinned by this
  // test.
  EXPECT_EQ(ChangeId("abc", 2, 3, 1500).size(), 10u);
  EXPECT_NE(ChangeId("abc", 2, 3, 1500, "#_:"), ChangeId("abc", 2, 3, 1501, "#_:"));
  // The last argument goes into the hash too, so changing it changes the tag of an otherwise equal
  // score.
  EXPECT_NE(ChangeId("abc", 2, 3, 1500, "#_:"), ChangeId("abc", 2, 3, 1500, "|||"));
}

// Builds a reply by hand, without a network. The fixed url lets the test below check that
// JudgeReply carries it over.
zw::net::HttpResponse Http(int status, std::string body, bool failed = false) {
  return {.failed = failed, .status = status, .error = failed ? "refused" : "", .url = "https://b/x", .body = body};
}

TEST(JudgeReply, StatusThenBodyThenDecoding) {
  struct Case {
    const char* name;
    zw::net::HttpResponse http;
    bool failed;
    int status;
  };
  // A failed reply keeps its HTTP status, so a 200 can still be a failure and callers must look at
  // failed. The 500 case carries a readable row and fails all the same. Unknown keys such as
  // "extra" are ignored, but the string "12" is not converted to a number.
  const Case cases[] = {
      {"no reply", Http(0, "", true), true, 0},
      {"server error", Http(500, R"({"scene":1})"), true, 500},
      {"conflict", Http(409, "{}"), true, 409},
      {"201 with an empty body", Http(201, ""), true, 201},
      {"200 with an empty body", Http(200, ""), true, 200},
      {"not JSON", Http(200, "<html>"), true, 200},
      {"wrong type for a field", Http(200, R"({"score":"12"})"), true, 200},
      {"an array where a row is due", Http(200, "[]"), true, 200},
      {"a row", Http(201, R"({"scene":1,"level":2,"score":3,"extra":true})"), false, 201},
  };
  for (const Case& c : cases) {
    AzureReply<HighscoreDataModel> r = JudgeReply<HighscoreDataModel>(c.http);
    EXPECT_EQ(r.failed, c.failed) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.url, "https://b/x") << c.name;
  }
  AzureReply<HighscoreDataModel> row = JudgeReply<HighscoreDataModel>(Http(201, R"({"scene":1,"level":2,"score":3})"));
  EXPECT_EQ(row.data.score, 3);
  EXPECT_EQ(row.data.facebookId, "");  // a missing key leaves the field unset

  auto rows = JudgeReply<std::vector<HighscoreDataModel>>(Http(200, R"([{"score":9},{"score":8}])"));
  ASSERT_FALSE(rows.failed);
  // Stops the test here on a wrong size, before data[1] is read.
  ASSERT_EQ(rows.data.size(), 2u);
  EXPECT_EQ(rows.data[1].score, 8);
  // A single object is not taken as a list of one.
  EXPECT_TRUE((JudgeReply<std::vector<HighscoreDataModel>>(Http(200, R"({"score":9})")).failed));

  // A login reply must carry both the token and the user id.
  EXPECT_FALSE(JudgeReply<AuthenticatedUser>(Http(200, R"({"authenticationToken":"t","user":{"userId":"u"}})")).failed);
  // The user object is present but lacks its userId, which is enough to fail the login.
  EXPECT_TRUE(JudgeReply<AuthenticatedUser>(Http(200, R"({"authenticationToken":"t","user":{}})")).failed);
  EXPECT_TRUE(JudgeReply<AuthenticatedUser>(Http(200, R"({"user":{"userId":"u"}})")).failed);
}

}  // namespace
