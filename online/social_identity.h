#pragma once
// The player's social identity as the online scores see it: whether a social
// login exists, the player's id, and the names and pictures of other players
// by id. The social layer implements it; online code knows only this
// interface, so a game without a social login (or a test) simply has none,
// and every view then shows the logged-out state.
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/handle.h"

namespace zw {
class Texture;
}

class SocialIdentity : public zw::Component {
 public:
  // The live identity: the one found first while it lives, else the first
  // live one among the loaded (active) objects; nullptr when there is none.
  static SocialIdentity* Instance();

  // Raised after IsLoggedIn changed.
  zw::Event<> onLoginChange;

  virtual bool IsLoggedIn() const = 0;
  // The player's id; empty while logged out.
  virtual std::string UserId() const = 0;

  // The picture (nullptr: none) and the name (nullptr: none) of a player by
  // id. The callback may run at once or frames later, or never when the
  // answer cannot be had.
  using PictureCallback = std::function<void(std::shared_ptr<const zw::Texture> picture)>;
  using NameCallback = std::function<void(const std::string* name)>;
  virtual void GetPicture(const std::string& id, PictureCallback callback) = 0;
  virtual void GetName(const std::string& id, NameCallback callback) = 0;

 private:
  static zw::Handle<SocialIdentity> instance_;
};
