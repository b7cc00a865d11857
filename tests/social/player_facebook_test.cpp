// The player's social identity against a fake Graph API over TLS: the
// logged-out paths, the profile and names, Graph addresses and their
// redaction in the log, and the pictures.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/render/texture.h"
#include "social_fixture.h"

namespace social_test {
namespace {

using Name = std::optional<std::string>;

TEST_F(SocialTest, LoggedOutLeavesEverythingAloneAndClearsTheUser) {
  BuildGame();
  zw::LogCapture log;
  fb_->Login();  // no test token: the device login starts, nothing is logged in
  EXPECT_FALSE(fb_->IsLoggedIn());
  EXPECT_FALSE(fb_->AccessToken());

  int pictureChanges = 0;
  fb_->onUserPictureChange.Add(this, 1, [&] { ++pictureChanges; });
  fb_->userName = "Someone";
  fb_->listAllGlobal.push_back({.id = "x"});
  fb_->UpdateUser();
  EXPECT_EQ(pictureChanges, 0);  // no texture was held
  EXPECT_TRUE(fb_->userName.empty());
  EXPECT_TRUE(fb_->listAllGlobal.empty());
  EXPECT_TRUE(log.Contains("PlayerFacebook::UpdateUser: Not Logged in! Clearing all user details ..."));
  fb_->userPictureTexture = std::make_shared<zw::Texture>();
  fb_->UpdateUser();
  EXPECT_EQ(pictureChanges, 1);
  EXPECT_FALSE(fb_->UserPicture());

  int answers = 0;
  fb_->GetName("fb-stranger", [&](const Name&) { ++answers; });
  fb_->InviteFriendsSimple();
  fb_->GetInvitableFriends();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(answers, 0);
  EXPECT_TRUE(log.Contains("GetGlobalName: not logged in, returning ..."));
  EXPECT_TRUE(log.Contains("GetInvitableFriends: not logged in, returning ..."));
  EXPECT_TRUE(graph_->Requests("/v2.10/fb-").empty());
  EXPECT_TRUE(device().notice().empty());
}

TEST_F(SocialTest, TestModeLoginFetchesTheUserThenThePictureAndLogsInToTheBackend) {
  BuildGame(/*testMode=*/true, "tok-alice");
  int loginChanges = 0, pictureChanges = 0;
  fb_->onLoginChange.Add(this, 1, [&] { ++loginChanges; });
  fb_->onUserPictureChange.Add(this, 2, [&] { ++pictureChanges; });
  fb_->Login();
  EXPECT_TRUE(fb_->IsLoggedIn());
  EXPECT_EQ(loginChanges, 1);
  ASSERT_TRUE(RunUntil([&] { return fb_->UserPicture() != nullptr; }));
  EXPECT_EQ(fb_->UserName(), "Alice Liddell");
  EXPECT_EQ(fb_->UserId(), "fb-alice");
  EXPECT_EQ(service_->FacebookUserId(), "fb-alice");
  EXPECT_EQ(pictureChanges, 1);
  EXPECT_EQ(fb_->UserPicture()->width(), 4);  // the decoded image's size
  EXPECT_EQ(graph_->Requests("/img/fb-alice.png").size(), 1u);  // the redirect was followed

  // The next ask answers from memory.
  ASSERT_TRUE(Settle());
  const size_t before = graph_->Requests("/fb-alice/picture").size();
  SpriteRef got;
  fb_->GetPicture("fb-alice", [&](const SpriteRef& s) { got = s; });
  EXPECT_EQ(got, fb_->UserPicture());
  EXPECT_EQ(graph_->Requests("/fb-alice/picture").size(), before);

  fb_->Logout(false);
  EXPECT_FALSE(fb_->IsLoggedIn());
  RunFrames(2);
  EXPECT_TRUE(fb_->UserId().empty());
  EXPECT_FALSE(fb_->UserPicture());
  EXPECT_EQ(service_->FacebookUserId(), "");
}

TEST_F(SocialTest, NamesComeFromTheUserTheFriendsOrOneCachedLookup) {
  BuildGame();
  LogIn("tok-alice");
  ASSERT_EQ(fb_->UserName(), "Alice Liddell");
  fb_->listAllFriends = {{.id = "fb-nameless", .name = std::nullopt}, {.id = "fb-carl", .name = "Carl"}};

  struct Case {
    std::string id;
    Name want;
  } cases[] = {{"fb-alice", "Alice"}, {"fb-nameless", std::nullopt}, {"fb-carl", "Carl"}};
  for (const Case& c : cases) {
    std::optional<Name> got;
    fb_->GetName(c.id, [&](const Name& n) { got = n; });
    ASSERT_TRUE(got) << c.id << " answers at once";
    EXPECT_EQ(*got, c.want) << c.id;
  }
  fb_->userName = "Cher";
  std::optional<Name> whole;
  fb_->GetName("fb-alice", [&](const Name& n) { whole = n; });
  EXPECT_EQ(whole, Name("Cher"));
  EXPECT_TRUE(graph_->Requests("/v2.10/fb-").empty());

  // Another player: one lookup, then the cache; a failed lookup caches " ".
  std::optional<Name> bob, stranger;
  fb_->GetName("fb-bob", [&](const Name& n) { bob = n; });
  fb_->GetName("fb-nobody", [&](const Name& n) { stranger = n; });
  ASSERT_TRUE(RunUntil([&] { return bob && stranger; }));
  EXPECT_EQ(*bob, Name("Bob"));
  EXPECT_EQ(*stranger, Name(" "));
  EXPECT_EQ(graph_->LastQuery("/v2.10/fb-bob").rfind("fields=first_name&access_token=tok-alice", 0), 0u);
  std::optional<Name> again;
  fb_->GetName("fb-nobody", [&](const Name& n) { again = n; });
  EXPECT_EQ(again, Name(" "));
  EXPECT_EQ(graph_->Requests("/v2.10/fb-nobody").size(), 1u);
  // An id cannot reach another path: it is percent-encoded into its segment.
  const size_t meCalls = graph_->Requests("/v2.10/me").size();
  fb_->GetGlobalName("../me?x=1", nullptr);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(graph_->Requests("/v2.10/me").size(), meCalls);
}

TEST_F(SocialTest, GraphAddressesAndTheirRedactionInTheLog) {
  BuildGame();
  LogIn("tok-alice");
  zw::LogCapture log;
  graph_->SetInvitable(R"({"data":[{"id":"fb-inv","name":"Ivy","picture":{"data":{"width":100,"height":100,)"
                       R"("is_silhouette":false,"url":")" + graph_->Url() + R"(/img/ivy.png"}}}]})");
  int refreshed = 0;
  fb_->onInvitableFriendsRefreshed.Add(this, 1, [&] { ++refreshed; });
  fb_->RefreshInvitableFriends();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(graph_->LastQuery("/v2.10/me/invitable_friends"),
            "fields=id,name,picture.width(100).height(100)&limit=250&access_token=tok-alice");
  EXPECT_EQ(refreshed, 1);
  ASSERT_EQ(fb_->InvitableFriendsCount(), 1);
  EXPECT_EQ(fb_->GetInvitableFriendByIndex(0)->picture.data.width, 100);
  EXPECT_EQ(fb_->GetInvitableFriendByIndex(1), nullptr);
  EXPECT_EQ(fb_->GetInvitableFriendByIndex(-1), nullptr);

  // A reply that does not decode fails, keeps the old list and logs its
  // address with the token hidden.
  graph_->SetInvitable("not json");
  fb_->GetInvitableFriends();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(log.Contains("GetInvitableFriends failed:OK Url: "));
  EXPECT_TRUE(log.Contains("&limit=250&access_token=<redacted>"));
  EXPECT_EQ(fb_->InvitableFriendsCount(), 1);

  // Without a login a null token ends the address with "access_token=".
  fb_->Logout(false);
  std::string url;
  fb_->FBApi<FBMeDataModel>("/nothing/here", "GET", nullptr, [&](const FBResponse<FBMeDataModel>& r) { url = r.Url; });
  ASSERT_TRUE(RunUntil([&] { return !url.empty(); }));
  EXPECT_TRUE(url.ends_with("/v2.10/nothing/here?access_token=")) << url;
  for (const zw::LogLine& line : log.Lines()) EXPECT_EQ(line.text.find("tok-alice"), std::string::npos) << line.text;
}

TEST_F(SocialTest, PicturesDownloadOncePerEntryAndLandOnlyWhereTheyStillBelong) {
  BuildGame();
  LogIn("tok-alice");
  // Two asks for a stranger before the first download completes: one
  // request, both answered, one entry.
  int answered = 0;
  fb_->GetPicture("fb-stranger", [&](const SpriteRef& s) { answered += s ? 1 : 0; });
  fb_->GetPicture("fb-stranger", [&](const SpriteRef& s) { answered += s ? 1 : 0; });
  EXPECT_EQ(fb_->PictureDownloadsInFlight(), 1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(answered, 2);
  EXPECT_EQ(graph_->Requests("/fb-stranger/picture").size(), 1u);
  ASSERT_EQ(fb_->listAllGlobal.size(), 1u);
  EXPECT_TRUE(fb_->listAllGlobal[0].picture);
  EXPECT_FALSE(fb_->listAllGlobal[0].name);

  // A friends rebuild while a friend's picture is on its way.
  zw::LogCapture log;
  fb_->listAllFriends = {{.id = "fb-one"}, {.id = "fb-two"}};
  SpriteRef delivered;
  fb_->GetPicture("fb-two", [&](const SpriteRef& s) { delivered = s; });
  fb_->listAllFriends = {{.id = "fb-one"}, {.id = "fb-three"}};
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(delivered);
  EXPECT_FALSE(fb_->listAllFriends[1].picture);
  EXPECT_TRUE(log.Contains("GetFriendsPicture index mismatch, not setting picture!"));

  // Invitable pictures: an id not in the list (or no list) answers none.
  SpriteRef none = std::make_shared<zw::Texture>();
  fb_->GetInvitablePicture("fb-missing", [&](const SpriteRef& s) { none = s; });
  EXPECT_FALSE(none);
  EXPECT_TRUE(log.Contains("PLayerFacebook::GetInvitablePicture: picture == null!"));

  // A picture that cannot be decoded becomes a blank one of the asked size
  // and is not asked for again.
  fb_->listInvitableFriends = std::vector<FBFriendDataModel>(1);
  (*fb_->listInvitableFriends)[0].id = "fb-inv";
  (*fb_->listInvitableFriends)[0].picture.data = {.width = 100, .height = 90, .url = graph_->Url() + "/v2.10/nope"};
  SpriteRef blank;
  fb_->GetInvitablePicture("fb-inv", [&](const SpriteRef& s) { blank = s; });
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->width(), 100);
  EXPECT_EQ(blank->height(), 90);
  EXPECT_EQ((*fb_->listInvitableFriends)[0].pictureSprite, blank);
}

}  // namespace
}  // namespace social_test
