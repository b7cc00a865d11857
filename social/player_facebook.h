#pragma once
// The player's social identity: whether a login exists, the player's id,
// name and picture, the friends (ids and names from the backend's friends
// rows), the names and pictures of other players looked up by id, the
// friends who can be invited, and every Graph API request the game sends.
//
// The login belongs to a LoginProvider (on this platform the device-code
// login, DeviceLoginProvider). Each start or end of a login sets
// clearUserData (the next frame runs UpdateUser), raises onLoginChange and
// moves the backend login along: a new access token logs in to ServiceAzure,
// a logout ends the backend login.
//
// The access token lives in memory only: it is never logged (logged URLs go
// through zw::net::RedactUrl), never stored, and the player connects again
// after a restart. The user data is never stored either.
//
// Pictures (player_facebook_pictures.cpp): each entry downloads its picture
// once (a second request while one is on its way waits for the same
// download); downloaded images are decoded a few at a time, within a small
// time budget a frame, and become textures.
#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/deployment_settings.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/handle.h"
#include "engine/log.h"
#include "engine/net/http.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"
#include "social/graph_records.h"
#include "social/graph_response.h"
#include "social/graph_url.h"
#include "social/login_provider.h"

class DeviceLoginProvider;

class PlayerFacebook : public zw::Component {
 public:
  struct FriendItem {
    std::string id;
    std::optional<std::string> name;
    SpriteRef picture;
  };
  using NameCallback = std::function<void(const std::optional<std::string>&)>;
  using PictureCallback = std::function<void(const SpriteRef&)>;

  // The live one, found among the loaded objects on first use; nullptr when none.
  static PlayerFacebook* Instance();

  // ---- settings (the deployment settings file; never in the scene)
  std::string facebookApiId;
  std::string clientToken;
  std::string graphUrl;
  std::string caFile;
  // Set in the scene.
  bool showTestModeDialogs = false;

  // ---- state
  std::string userName;
  std::string userId;
  SpriteRef userPictureTexture;
  SpriteRef userPicture;
  bool getPicture = false;
  bool clearUserData = false;
  bool getAllFriends = false;
  std::string connectStatus = "<status>";
  std::vector<FriendItem> listAllFriends;
  std::vector<FriendItem> listAllGlobal;
  std::optional<std::vector<FBFriendDataModel>> listInvitableFriends;
  bool registered = false;

  zw::Event<> onLoginChange;
  zw::Event<> onUserPictureChange;
  zw::Event<> onInvitableFriendsRefreshed;

  bool IsLoggedIn() const;
  std::optional<std::string> AccessToken() const;
  const std::string& UserName() const { return userName; }
  const std::string& UserId() const { return userId; }
  const std::string& ConnectStatus() const { return connectStatus; }
  const SpriteRef& UserPicture() const { return userPictureTexture; }

  void Login();
  void Logout(bool uninstall);
  void UpdateUser();
  void GetName(const std::string& id, NameCallback callback);
  void GetGlobalName(const std::string& id, NameCallback callback);
  void GetAllFriends();
  void OnFriendsRefreshed() { getAllFriends = true; }
  void GetInvitableFriends();
  void RefreshInvitableFriends() { GetInvitableFriends(); }
  int InvitableFriendsCount() const;
  const FBFriendDataModel* GetInvitableFriendByIndex(int index) const;
  void InviteFriendsSimple();
  bool GetTestMode() const;
  bool ShowTestModeDialogs() const;
  void RegisterCallBacks();
  void UnRegisterCallBacks();

  // Sends a Graph request; callback gets the judged reply in a later frame
  // (nothing when no Graph address is set or the request cannot start).
  // The token is accessToken when given, else AccessToken().
  template <class T>
  void FBApi(const std::string& query, const std::string& method, const GraphParameters* parameters,
             std::function<void(const FBResponse<T>&)> callback, const std::optional<std::string>& accessToken = {});

  // ---- device login and pictures
  void DeviceLogin(const GraphParameters& parameters);
  void GetPicture(const std::string& id, PictureCallback callback);
  void GetInvitablePicture(const std::string& id, PictureCallback callback);
  void GetUserPicture(const std::string& id, PictureCallback callback);
  void GetFriendsPicture(int index, PictureCallback callback);
  void GetGlobalPicture(const std::string& id, PictureCallback callback);
  void GetInvitableFriendsPicture(int index, PictureCallback callback);

  // The login provider (never null once awake) and, on this platform, the
  // same object as the device-code provider.
  LoginProvider* Provider() const { return provider_.get(); }
  DeviceLoginProvider* DeviceProvider() const;
  // Replaces the provider (tests); the new one is initialised.
  void SetProvider(std::unique_ptr<LoginProvider> provider);
  // Delivered to the device provider after each device-login request.
  std::function<void(const FBResponse<FBDeviceLoginDataModel>&)> onDeviceLoginReply;

  // Picture work: downloads on their way, decoded images waiting.
  int PictureDownloadsInFlight() const { return static_cast<int>(downloads_.size()); }
  int PicturesWaitingToDecode() const { return static_cast<int>(decodeQueue_.size()); }
  static constexpr int kPictureSize = 128;
  static constexpr int kMaxPictureSide = 512;
  static constexpr double kDecodeBudgetMs = 4.0;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  static void Reflect(zw::FieldBuilder<PlayerFacebook>& f) {
    f.Field("showTestModeDialogs", &PlayerFacebook::showTestModeDialogs);
  }

 private:
  enum class PictureKind { User, Friend, Global, Invitable };
  struct Download {
    PictureKind kind;
    int index;
    std::string id;
    int width;
    int height;
    std::vector<PictureCallback> callbacks;
  };
  struct DecodeJob {
    std::string key;
    zw::net::HttpResponse http;
  };
  void OnProviderChange();
  void MessageBox(const std::string& text) const;
  void StartPictureDownload(PictureKind kind, int index, const std::string& id, const std::string& url, int width,
                            int height, PictureCallback callback);
  void DecodePictures();
  void FinishPicture(const std::string& key, const zw::net::HttpResponse& http);
  void StorePicture(const Download& d, const SpriteRef& sprite);
  std::string PictureUrl(const std::string& id) const;
  zw::net::HttpRequest GraphRequest(const std::string& method, const std::string& url) const;

  SocialSettings settings_;
  std::string testAccessToken_;  // test mode only, from the settings
  std::unique_ptr<LoginProvider> provider_;
  bool lastLoggedIn_ = false;
  std::map<std::string, Download> downloads_;
  std::deque<DecodeJob> decodeQueue_;
  zw::Subscriptions subscriptions_;

  static zw::Handle<PlayerFacebook> instance_;
};

template <class T>
void PlayerFacebook::FBApi(const std::string& query, const std::string& method, const GraphParameters* parameters,
                           std::function<void(const FBResponse<T>&)> callback,
                           const std::optional<std::string>& accessToken) {
  const std::optional<std::string> token = accessToken ? accessToken : AccessToken();
  static const GraphParameters kNone;
  const std::string url = BuildGraphUrl(graphUrl, query, parameters ? *parameters : kNone, token ? &*token : nullptr);
  if (graphUrl.empty()) {
    zw::log::Warning("PlayerFacebook::FBApi, no graph url set; not sending " + method + " " + query);
    return;
  }
  zw::net::Http* http = zw::net::Http::Current();
  if (!http) {
    zw::log::Warning("PlayerFacebook::FBApi, no network module; not sending " + method + " " + query);
    return;
  }
  http->Send(this, GraphRequest(method, url), [callback = std::move(callback)](const zw::net::HttpResponse& reply) {
    if (callback) callback(JudgeGraphReply<T>(reply));
  });
}
