// The leaderboard's view of the social login through FacebookIdentity: the
// login and its changes, the player's id, and names and pictures by id as
// PlayerFacebook answers them.
#include <gtest/gtest.h>

#include "social/facebook_identity.h"
#include "social_fixture.h"

namespace social_test {
namespace {

TEST_F(SocialTest, TheIdentityFollowsPlayerFacebook) {
  BuildGame(/*testMode=*/true, "tok-alice");
  zw::GameObject* o = Inactive("Identity");
  FacebookIdentity* identity = o->AddComponent<FacebookIdentity>();
  o->SetActive(true);
  ASSERT_EQ(SocialIdentity::Instance(), identity);
  int changes = 0;
  identity->onLoginChange.Add(this, 1, [&] { ++changes; });
  EXPECT_FALSE(identity->IsLoggedIn());
  EXPECT_EQ(identity->UserId(), "");

  fb_->Login();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(identity->IsLoggedIn());
  ASSERT_TRUE(RunUntil([&] { return fb_->UserPicture() != nullptr; }));
  EXPECT_EQ(identity->UserId(), "fb-alice");
  std::string name = "-";
  identity->GetName("fb-alice", [&](const std::string* n) { name = n ? *n : "(none)"; });
  EXPECT_EQ(name, "Alice");
  std::shared_ptr<const zw::Texture> picture;
  identity->GetPicture("fb-alice", [&](std::shared_ptr<const zw::Texture> p) { picture = std::move(p); });
  EXPECT_EQ(picture, fb_->UserPicture());

  fb_->Logout(false);
  EXPECT_GT(changes, 1);  // passed on as PlayerFacebook raises it
  EXPECT_FALSE(identity->IsLoggedIn());
}

}  // namespace
}  // namespace social_test
