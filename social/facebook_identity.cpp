/*
 * Forwards each question to PlayerFacebook and relays its login changes. Without that manager it
 * answers logged out with an empty id, and drops picture and name requests without calling back.
 */
#include "social/facebook_identity.h"

#include <optional>
#include <utility>

bool FacebookIdentity::IsLoggedIn() const {
  PlayerFacebook* fb = facebook_.Get();
  return fb && fb->IsLoggedIn();
}

std::string FacebookIdentity::UserId() const {
  PlayerFacebook* fb = facebook_.Get();
  return fb ? fb->UserId() : std::string();
}

void FacebookIdentity::GetPicture(const std::string& id, PictureCallback callback) {
  PlayerFacebook* fb = facebook_.Get();
  if (!fb) return;
  fb->GetPicture(id, [cb = std::move(callback)](const SpriteRef& picture) { cb(picture); });
}

void FacebookIdentity::GetName(const std::string& id, NameCallback callback) {
  PlayerFacebook* fb = facebook_.Get();
  if (!fb) return;
  fb->GetName(id, [cb = std::move(callback)](const std::optional<std::string>& name) {
    // Null when no name came; otherwise the pointer is valid only during this call.
    cb(name ? &*name : nullptr);
  });
}

void FacebookIdentity::Attach() {
  PlayerFacebook* fb = facebook_.Get();
  // Runs every frame, so it subscribes only when the object is a different one.
  if (!fb || attached_.Get() == fb) return;
  subscriptions_.Clear();
  subscriptions_.Listen(fb, fb->onLoginChange, this, &FacebookIdentity::OnFacebookLoginChange);
  attached_ = fb;
}

void FacebookIdentity::OnDisable() {
  subscriptions_.Clear();
  attached_.Reset();
}

ZW_REGISTER_COMPONENT(FacebookIdentity);
