/*
 * Runs the player's Graph API session frame by frame. Awake reads the settings and creates the
 * login provider, so it has to run before Start, Update or Login use provider_. A login change
 * lands in OnProviderChange, which moves the backend login along and sets clearUserData; Update
 * then calls UpdateUser, whose "/me" reply fills userName and userId and sets getPicture for a
 * later Update. The friends take a similar route: a refresh event sets getAllFriends and Update
 * rebuilds the list. Replies write straight into the members, and several failures end up as text
 * in connectStatus.
 */
#include "social/player_facebook.h"

#include "core/player_scene.h"
#include "engine/manager_ref.h"
#include "engine/platform.h"
#include "engine/time.h"
#include "online/friends_azure.h"
#include "online/service_azure.h"
#include "social/device_login_provider.h"
#include "social/http_status_name.h"

zw::Handle<PlayerFacebook> PlayerFacebook::instance_;

PlayerFacebook* PlayerFacebook::Instance() { return zw::FindCached(instance_); }

void PlayerFacebook::Awake() {
  // The first one to wake claims the shared handle; a later one leaves it alone, and OnDestroy
  // tells the two apart.
  if (!instance_.Get()) instance_ = this;
  settings_ = DeploymentSettings::LoadForEngine().social;
  const BackendSettings backend = DeploymentSettings::LoadForEngine().backend;
  facebookApiId = settings_.facebookApiId;
  clientToken = settings_.clientToken;
  graphUrl = settings_.graphUrl;
  // A CA file set for the social part wins; otherwise Graph requests use the backend's.
  caFile = settings_.caFile.empty() ? backend.caFile : settings_.caFile;
  testAccessToken_ = backend.testAccessToken;
  auto device = std::make_unique<DeviceLoginProvider>(this);
  provider_ = std::move(device);
  provider_->onChange = [this] { OnProviderChange(); };
}

// onChange is set before Init, so a login change reported during Init already reaches
// OnProviderChange. Null puts a DeviceLoginProvider back, which keeps provider_ usable without
// checks. lastLoggedIn_ is read after Init, so the new provider's starting state is the baseline
// for its next change.
void PlayerFacebook::SetProvider(std::unique_ptr<LoginProvider> provider) {
  provider_ = std::move(provider);
  if (!provider_) provider_ = std::make_unique<DeviceLoginProvider>(this);
  provider_->onChange = [this] { OnProviderChange(); };
  provider_->Init(settings_);
  lastLoggedIn_ = provider_->IsLoggedIn();
}

// The cast gives nullptr when SetProvider has installed another kind of provider, so callers have
// to check the result.
DeviceLoginProvider* PlayerFacebook::DeviceProvider() const {
  return dynamic_cast<DeviceLoginProvider*>(provider_.get());
}

void PlayerFacebook::MessageBox(const std::string& text) const {
  if (ShowTestModeDialogs()) zw::Platform::Get().ShowMessageBox("PlayerFacebook", text);
}

void PlayerFacebook::Start() {
  MessageBox("PlayerFacebook::Start");
  provider_->Init(settings_);
  RegisterCallBacks();
}

void PlayerFacebook::OnEnable() {
  MessageBox("PlayerFacebook::OnEnable");
  RegisterCallBacks();
}

void PlayerFacebook::OnDisable() {
  MessageBox("PlayerFacebook::OnDisable");
  UnRegisterCallBacks();
}

void PlayerFacebook::OnDestroy() {
  if (instance_.Get() && instance_.Get() != this) {
    MessageBox("PlayerFacebook::OnDestroy, Instance != this, returning ...");
    return;
  }
  MessageBox("PlayerFacebook::OnDestroy");
  UnRegisterCallBacks();
}

// Start and OnEnable both call this, and registered keeps the second call from subscribing twice.
// While FriendsAzure does not exist, registered stays false, so a later call tries again.
void PlayerFacebook::RegisterCallBacks() {
  if (registered) return;
  FriendsAzure* friends = FriendsAzure::Instance();
  if (!friends) return;
  registered = true;
  subscriptions_.Listen(friends, friends->onFriendsRefreshed, this, &PlayerFacebook::OnFriendsRefreshed);
}

void PlayerFacebook::UnRegisterCallBacks() {
  if (!registered) return;
  registered = false;
  subscriptions_.Clear();
}

// The provider goes first, so a login change it reports from inside its Update is handled by
// UpdateUser in this same call. clearUserData comes before getPicture because UpdateUser without a
// login resets getPicture, which prevents a picture request for an emptied userId. Each flag is
// lowered before its own work, so setting it again during that work is not lost.
void PlayerFacebook::Update() {
  provider_->Update(zw::Time::Get().unscaledDeltaTime());
  if (clearUserData) {
    clearUserData = false;
    UpdateUser();
  }
  if (getPicture) {
    getPicture = false;
    GetUserPicture(userId, nullptr);
  }
  if (getAllFriends) {
    getAllFriends = false;
    GetAllFriends();
  }
  DecodePictures();
}

bool PlayerFacebook::IsLoggedIn() const { return provider_ && provider_->IsLoggedIn(); }

std::optional<std::string> PlayerFacebook::AccessToken() const {
  return provider_ ? provider_->AccessToken() : std::nullopt;
}

bool PlayerFacebook::GetTestMode() const {
  PlayerScene* scene = PlayerScene::Instance();
  return scene && scene->GetTestMode();
}

bool PlayerFacebook::ShowTestModeDialogs() const { return GetTestMode() && showTestModeDialogs; }

// With a login, the token goes to ServiceAzure; a login that has no token sends nothing. Without
// one, Logout runs only if there is something to end: the last report was a login, or the service
// is logged in or still trying. A failed first attempt therefore causes no Logout. lastLoggedIn_
// is updated before onLoginChange is raised, so a handler that causes another change is compared
// with the current state.
void PlayerFacebook::OnProviderChange() {
  const bool loggedIn = IsLoggedIn();
  clearUserData = true;
  if (ServiceAzure* service = ServiceAzure::Instance()) {
    if (loggedIn) {
      if (std::optional<std::string> token = AccessToken()) service->LoginWithAccessToken(*token);
    } else if (lastLoggedIn_ || service->IsLoggedIn() || service->LoginPending()) {
      service->Logout();
    }
  }
  lastLoggedIn_ = loggedIn;
  onLoginChange.Raise();
}

void PlayerFacebook::Login() {
  // Test mode with a configured token skips the provider's sign-in and refreshes the user at once
  // instead of waiting for Update.
  if (GetTestMode() && !testAccessToken_.empty()) {
    provider_->TestToken(testAccessToken_);
    UpdateUser();
    return;
  }
  try {
    // The provider gets the same permissions twice, as a list and joined by commas in "scope"; a
    // change to one has to be made in the other.
    const std::vector<std::string> permissions = {"public_profile", "user_friends"};
    const GraphParameters parameters = {{"scope", "public_profile,user_friends"}};
    provider_->LogInWithReadPermissions(permissions, parameters);
  } catch (const std::exception& e) {
    zw::log::Error(std::string("PlayerFacebook::Login: Exception: ") + e.what());
    connectStatus = std::string("Login exception: ") + e.what();
  }
}

void PlayerFacebook::Logout(bool uninstall) {
  try {
    provider_->LogOut(uninstall);
    if (onLoginChange.HasHandlers()) onLoginChange.Raise();
  } catch (const std::exception& e) {
    zw::log::Error(std::string("PlayerFacebook::Logout: Exception: ") + e.what());
    connectStatus = std::string("Logout exception: ") + e.what();
  }
}

// Without a login this empties the user data and all three lists at once. With one it only sends
// the request: the old name and id stay until the reply, and a failed reply leaves them as they
// are and changes connectStatus.
void PlayerFacebook::UpdateUser() {
  if (!IsLoggedIn()) {
    zw::log::Info("PlayerFacebook::UpdateUser: Not Logged in! Clearing all user details ...");
    userName = "";
    userId = "";
    getPicture = false;
    listAllFriends.clear();
    listAllGlobal.clear();
    listInvitableFriends.reset();
    userPicture.reset();
    if (ServiceAzure* service = ServiceAzure::Instance()) service->SetFacebookUserId("");
    // The event is raised only when there was a picture to drop, so clearing twice in a row
    // notifies once.
    if (userPictureTexture) {
      userPictureTexture.reset();
      onUserPictureChange.Raise();
    }
    return;
  }
  zw::log::Info("PlayerFacebook::UpdateUser: Calling FBApi('/me', ...");
  try {
    FBApi<FBMeDataModel>("/me", "GET", nullptr, [this](const FBResponse<FBMeDataModel>& r) {
      if (r.IsError) {
        zw::log::Error("PlayerFacebook::UpdateUser: failed! StatusCode = " + HttpStatusName(r.StatusCode) +
                       ", ErrorMessage = " + r.ErrorMessage + ", Content = " + r.Content);
        connectStatus = "UpdateUser failed: " + HttpStatusName(r.StatusCode);
        return;
      }
      userName = r.Data.name;
      userId = r.Data.id;
      if (ServiceAzure* service = ServiceAzure::Instance()) service->SetFacebookUserId(userId);
      zw::log::Info("PlayerFacebook::UpdateUser: success! UserName: " + userName + ", UserId: " + userId);
      getPicture = true;
    });
  } catch (const std::exception& e) {
    connectStatus = std::string("GetUser exception: ") + e.what();
  }
}

// The new entries start without pictures. Missing rows are skipped, so positions can differ from
// those in FriendsAzure: with row 1 missing, row 2 becomes entry 1. A picture download under way
// still holds an index into the old list, which is why StorePicture compares the id too.
void PlayerFacebook::GetAllFriends() {
  listAllFriends.clear();
  try {
    FriendsAzure* friends = FriendsAzure::Instance();
    for (int index = 0; friends && index < friends->FriendsCount(); ++index) {
      const FriendDataModel* row = friends->GetFriendByIndex(index);
      if (!row) continue;
      FriendItem item{.id = row->facebookFriendId};
      // A row without a name gives an entry without a name.
      if (!row->facebookFriendName.empty()) item.name = row->facebookFriendName;
      listAllFriends.push_back(std::move(item));
    }
  } catch (const std::exception& e) {
    connectStatus = std::string("GetAllFriends exception: ") + e.what();
  }
}

// Memory answers call back before this returns; a Graph lookup calls back later. The player's own
// name is cut at the first space: "Jane Doe" gives "Jane", and a name without a space stays whole.
// A friend entry answers even when it has no name, passing on nullopt. A global entry must have
// one, because StorePicture can add entries that hold just a picture; those go on to
// GetGlobalName.
void PlayerFacebook::GetName(const std::string& id, NameCallback callback) {
  std::optional<std::string> result;
  if (id == userId) {
    result = userName.substr(0, userName.find(' '));
  } else if (auto f = std::find_if(listAllFriends.begin(), listAllFriends.end(),
                                   [&](const FriendItem& i) { return i.id == id; });
             f != listAllFriends.end()) {
    result = f->name;
  } else if (auto g = std::find_if(listAllGlobal.begin(), listAllGlobal.end(),
                                   [&](const FriendItem& i) { return i.id == id; });
             g != listAllGlobal.end() && g->name) {
    result = g->name;
  } else {
    GetGlobalName(id, std::move(callback));
    return;
  }
  if (callback) callback(result);
}

void PlayerFacebook::GetGlobalName(const std::string& id, NameCallback callback) {
  if (!IsLoggedIn()) {
    zw::log::Warning("GetGlobalName: not logged in, returning ...");
    return;
  }
  const GraphParameters parameters = {{"fields", "first_name"}};
  FBApi<FBFriendDataModel>(
      "/" + EncodePathSegment(id), "GET", &parameters,
      [this, id, callback = std::move(callback)](const FBResponse<FBFriendDataModel>& r) {
        // A failed lookup leaves a single space as the stored name, so GetName finds a name in
        // memory next time and sends no second request.
        std::string name = " ";
        if (r.IsError) {
          zw::log::Warning("GetGlobalName failed: StatusCode = " + HttpStatusName(r.StatusCode) +
                           ", ErrorMessage = " + r.ErrorMessage + ", Content = " + r.Content);
        } else {
          zw::log::Info("GetGlobalName success: " + r.Content);
          name = r.Data.first_name;
        }
        // The search waits for the reply because a picture download may have added this id in the
        // meantime; adding it again would make a duplicate.
        auto g = std::find_if(listAllGlobal.begin(), listAllGlobal.end(),
                              [&](const FriendItem& i) { return i.id == id; });
        if (g != listAllGlobal.end()) {
          g->name = name;
        } else {
          listAllGlobal.push_back({.id = id, .name = name});
        }
        if (callback) callback(name);
      });
}

// The list is replaced only by a successful reply, so a failure keeps the earlier one. One request
// is sent, asking for up to 250 entries.
void PlayerFacebook::GetInvitableFriends() {
  if (!IsLoggedIn()) {
    zw::log::Warning("GetInvitableFriends: not logged in, returning ...");
    return;
  }
  const GraphParameters parameters = {{"fields", "id,name,picture.width(100).height(100)"}, {"limit", "250"}};
  FBApi<FBFriendsDataModel>("/me/invitable_friends", "GET", &parameters, [this](const FBResponse<FBFriendsDataModel>& r) {
    if (r.IsError) {
      zw::log::Error("GetInvitableFriends failed:" + HttpStatusName(r.StatusCode) + " Url: " + zw::net::RedactUrl(r.Url));
      return;
    }
    zw::log::Info("GetInvitableFriends success: " + r.Content);
    listInvitableFriends = r.Data.data;
    onInvitableFriendsRefreshed.Raise();
  });
}

int PlayerFacebook::InvitableFriendsCount() const {
  return listInvitableFriends ? static_cast<int>(listInvitableFriends->size()) : 0;
}

// The pointer reaches into listInvitableFriends, so it must not be kept across a refresh or a
// logout. An unset list counts as 0, so the range check also keeps the empty optional from being
// opened.
const FBFriendDataModel* PlayerFacebook::GetInvitableFriendByIndex(int index) const {
  if (index < 0 || index >= InvitableFriendsCount()) return nullptr;
  return &(*listInvitableFriends)[static_cast<size_t>(index)];
}

void PlayerFacebook::InviteFriendsSimple() {
  if (!IsLoggedIn()) return;
  provider_->AppRequest("Try beat my highscores!", "Zabberwick");
}

// Common base of FBApi calls and picture downloads. The settings hold seconds and the request
// takes milliseconds: 5 becomes 5000.
zw::net::HttpRequest PlayerFacebook::GraphRequest(const std::string& method, const std::string& url) const {
  return {.method = method,
          .url = url,
          .headers = {{"Accept", "application/json"}},
          .caFile = caFile,
          .connectTimeoutMs = static_cast<long>(settings_.connectTimeoutSeconds * 1000),
          .totalTimeoutMs = static_cast<long>(settings_.timeoutSeconds * 1000)};
}

void PlayerFacebook::DeviceLogin(const GraphParameters& parameters) {
  // No user token exists before this login, so the app's own is passed explicitly, and FBApi
  // prefers it to AccessToken(). An id "12" and a client token "ab" give "12|ab".
  const std::string appToken = facebookApiId + "|" + clientToken;
  zw::log::Info("PlayerFacebook::DeviceLogin: Calling FBApi('/device/login', ...");
  try {
    FBApi<FBDeviceLoginDataModel>(
        "/device/login", "POST", &parameters,
        [this](const FBResponse<FBDeviceLoginDataModel>& r) {
          if (r.IsError) {
            zw::log::Error("PlayerFacebook::DeviceLogin: failed! StatusCode = " + HttpStatusName(r.StatusCode) +
                           ", ErrorMessage = " + r.ErrorMessage + ", Content = " + r.Content);
            connectStatus = "UpdateUser failed: " + HttpStatusName(r.StatusCode);
          } else {
            zw::log::Info("PlayerFacebook::DeviceLogin: success! user_code: " + r.Data.user_code +
                          ", interval: " + std::to_string(r.Data.interval));
          }
          // Failed replies are passed on as well, so the receiver has to look at IsError first.
          if (onDeviceLoginReply) onDeviceLoginReply(r);
        },
        appToken);
  } catch (const std::exception& e) {
    connectStatus = std::string("DeviceLogin exception: ") + e.what();
  }
}

ZW_REGISTER_COMPONENT(PlayerFacebook);
