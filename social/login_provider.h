#pragma once
// What the social layer needs of a login: the platform's way for the player
// to sign in to the social network and hand the game a user access token.
// A provider reports every start and end of a login through the onChange
// callback its owner gives it, so the owner can refresh the user data.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "social/graph_url.h"

struct SocialSettings;

class LoginProvider {
 public:
  virtual ~LoginProvider() = default;

  // Called on every start and end of a login (set by the owner).
  std::function<void()> onChange;

  virtual void Init(const SocialSettings& settings) = 0;
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        const GraphParameters& parameters) = 0;
  virtual void LogOut(bool uninstall) = 0;
  virtual bool IsLoggedIn() const = 0;
  // The user access token; none without a login. Never logged or stored.
  virtual std::optional<std::string> AccessToken() const = 0;
  // Takes a user access token as if a login had produced it (test mode).
  virtual void TestToken(const std::string& accessToken) = 0;
  virtual void AppRequest(const std::string& message, const std::string& title) = 0;
  // Once a frame, with the frame's real (unscaled) seconds.
  virtual void Update(float unscaledDeltaTime) {}
};
