#pragma once
// The social identity the online scores see (online/social_identity.h),
// answered by PlayerFacebook: the login, the player's id, and the first
// names and pictures of other players by id. It sits next to PlayerFacebook
// and passes its login changes on.
#include <string>

#include "engine/manager_ref.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "online/social_identity.h"
#include "social/player_facebook.h"

class FacebookIdentity : public SocialIdentity {
 public:
  bool IsLoggedIn() const override;
  std::string UserId() const override;
  void GetPicture(const std::string& id, PictureCallback callback) override;
  void GetName(const std::string& id, NameCallback callback) override;

  void OnEnable() override { Attach(); }
  void OnDisable() override;
  void Update() override { Attach(); }

 private:
  // Follows PlayerFacebook's login changes once it exists.
  void Attach();
  void OnFacebookLoginChange() { onLoginChange.Raise(); }

  mutable zw::ManagerRef<PlayerFacebook> facebook_;
  zw::Subscriptions subscriptions_;
  zw::Handle<PlayerFacebook> attached_;
};
