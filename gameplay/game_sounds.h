#pragma once
// The game's music and the stars' chimes at game over. It sits on the
// persistent root, so the music plays on from scene to scene.
//
// At game over one chime sounds for each star of the game, rising in pitch
// (a low buzz when the game earned none), after the game-over screen has
// come up. Both follow the settings' volumes: the music the music volume,
// the chimes the sound volume, and everything the master volume.
#include <memory>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/manager_ref.h"
#include "engine/registry.h"
#include "engine/subscriptions.h"

namespace zw {
class AudioClip;
class AudioSource;
}  // namespace zw

#include "core/player_state.h"

class GameSounds : public zw::Component {
 public:
  bool playMusic = true;  // off where each scene brings its own music player
  float musicVolume = 0.45f;
  float chimeVolume = 0.9f;
  static constexpr float kFirstChimeDelay = 0.6f;  // seconds after game over
  static constexpr float kChimeInterval = 0.35f;

  // The chime of the n-th star (1..3).
  static std::shared_ptr<const zw::AudioClip> StarChime(int n);

  int chimesLeft() const { return chimesLeft_; }
  zw::AudioSource* music() const { return music_.Get(); }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  static void Reflect(zw::FieldBuilder<GameSounds>& f) {
    f.Field("playMusic", &GameSounds::playMusic).Field("musicVolume", &GameSounds::musicVolume).Field("chimeVolume", &GameSounds::chimeVolume);
  }

 private:
  void RegisterCallBacks();
  void OnGameOver(bool won);

  zw::ManagerRef<PlayerState> playerState_;
  zw::Subscriptions subscriptions_;
  zw::Handle<zw::AudioSource> music_;
  zw::Handle<zw::AudioSource> chime_;
  int chimesLeft_ = 0;
  int chimesPlayed_ = 0;
  bool noStars_ = false;
  float chimeCountDown_ = 0;
};
