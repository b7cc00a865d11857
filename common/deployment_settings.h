#pragma once
// Deployment settings: what a build or an operator sets for the game's
// outside services, read from one JSON file shipped with the game
// (assets/config.json), then from config.json in the data folder (its keys
// win), then from the environment (ZABBERWICK_BACKEND_URL,
// ZABBERWICK_GRAPH_URL, ZABBERWICK_TEST_ACCESS_TOKEN). The README lists
// every key.
//
// With no backend URL nothing online starts and the game plays offline.
#include <string>

struct BackendSettings {
  // Base URL of the online-scores backend, no trailing slash. https://, or
  // http:// for a server on this machine only. Empty: offline.
  std::string url;
  // One more CA certificate file to trust (a self-hosted server's); a
  // relative path is taken from the folder of the file that names it.
  std::string caFile;
  // Three characters joined between the fields of a row's changeId; the
  // server must use the same ones. Empty: the built-in default.
  std::string changeIdSeparators;
  double connectTimeoutSeconds = 10;
  double timeoutSeconds = 30;
  // In test mode, the backend login uses this access token at start.
  std::string testAccessToken;
};

struct SocialSettings {
  // Base address (scheme and host, no trailing slash) of the social
  // network's Graph API, checked like the backend URL. Empty: no social login.
  std::string graphUrl;
  // One more CA certificate file to trust for the Graph API; empty: the
  // backend's caFile (a self-hosted server answers both).
  std::string caFile;
  // The app's id and client token, for the device-code login.
  std::string facebookApiId;
  std::string clientToken;
  double connectTimeoutSeconds = 10;
  double timeoutSeconds = 30;
};

// The rewarded video ad networks. Each network part reads its own ids; with
// none linked and the test network off, no ad ever plays.
struct AdsSettings {
  // The built-in test network: plays a stand-in ad inside the game.
  bool testNetwork = false;
  // How long the test ad runs before it counts as watched.
  double testAdSeconds = 5;
  std::string googleAppId;
  std::string googlePlacementId;
  std::string korvidGameId;
  std::string korvidPlacementId;
  std::string vungleAppId;
  // Upper-case letters, "-", seven digits; anything else is dropped.
  std::string vunglePlacementId;
};

struct DeploymentSettings {
  BackendSettings backend;
  SocialSettings social;
  AdsSettings ads;

  // Reads the files of assetsDir and dataDir (either may be empty) and the
  // environment. A broken file or value is logged and skipped; the rest stays.
  static DeploymentSettings Load(const std::string& assetsDir, const std::string& dataDir);
  // Load() with the running engine's assets and data folders.
  static DeploymentSettings LoadForEngine();
};
