/*
 * Plays music and end-of-game chimes through child audio sources made in Awake. The subscription
 * to PlayerState is tried from Start, OnEnable and Update until it takes, and OnDisable drops it.
 * OnGameOver only sets up counters; Update then counts down and plays one chime at a time.
 */
#include "gameplay/game_sounds.h"

#include <algorithm>
#include <array>

#include "core/player_state.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/world.h"
#include "scoring/player_score.h"

namespace {

zw::AudioSource* MakeSource(zw::GameObject& parent, const char* name) {
  zw::ObjectDef def;
  def.name = name;
  def.parent = &parent;
  return zw::World::Get().CreateObject(def)->AddComponent<zw::AudioSource>();
}

// A bell: a sine with a soft octave, ringing out.
zw::AudioClip Bell(float frequency) {
  zw::SynthDef d;
  d.frequency = frequency;
  d.endFrequency = frequency * 1.01f;
  d.duration = 0.5f;
  d.attack = 0.003f;
  d.decay = 0.46f;
  d.volume = 0.45f;
  zw::AudioClip c = zw::AudioClip::Synthesize(d);
  // The definition is reused for the octave, so the attack carries over; Bell(1046.5f) adds a
  // shorter, quieter tone starting at 2093.
  d.frequency = frequency * 2;
  d.endFrequency = frequency * 2.02f;
  d.duration = 0.3f;
  d.decay = 0.28f;
  d.volume = 0.12f;
  c.MixIn(zw::AudioClip::Synthesize(d), 0);
  c.Limit(0.9f);
  return c;
}

}  // namespace

std::shared_ptr<const zw::AudioClip> GameSounds::StarChime(int n) {
  // C6, E6, G6: the three stars climb a major chord.
  static const std::array<std::shared_ptr<const zw::AudioClip>, 3> chimes{
      std::make_shared<const zw::AudioClip>(Bell(1046.5f)), std::make_shared<const zw::AudioClip>(Bell(1318.5f)),
      std::make_shared<const zw::AudioClip>(Bell(1568.0f))};
  // Numbers out of range fall to the nearest chime: 0 gives the first, 5 the third.
  return chimes[static_cast<size_t>(std::clamp(n, 1, 3) - 1)];
}

void GameSounds::Awake() {
  if (playMusic) {
    zw::AudioSource* music = MakeSource(gameObject(), "Music");
    music->SetClip("music");
    music->SetMusic(true);
    music->SetLoop(true);
    music->SetVolume(musicVolume);
    music_ = music;
  }
  chime_ = MakeSource(gameObject(), "Star Chime");
}

void GameSounds::Start() {
  if (zw::AudioSource* music = music_.Get()) music->Play();
  RegisterCallBacks();
}

void GameSounds::OnEnable() { RegisterCallBacks(); }
void GameSounds::OnDisable() { subscriptions_.Clear(); }

void GameSounds::RegisterCallBacks() {
  // Makes repeated calls harmless: OnGameOver is never registered twice.
  if (!subscriptions_.empty()) return;
  if (PlayerState* state = playerState_.Get())
    subscriptions_.Listen(state, state->onGameOver, this, &GameSounds::OnGameOver);
}

void GameSounds::OnGameOver(bool /*won*/) {
  PlayerScore* score = PlayerScore::Instance();
  // A missing score counts as zero stars, and zero still queues one sound, the "miss" clip.
  const int stars = score ? std::clamp(score->GetLastStarRating(), 0, 3) : 0;
  noStars_ = stars == 0;
  chimesLeft_ = noStars_ ? 1 : stars;
  chimesPlayed_ = 0;
  chimeCountDown_ = kFirstChimeDelay;
}

void GameSounds::Update() {
  RegisterCallBacks();  // the state machine may wake after us
  if (chimesLeft_ <= 0) return;
  // Unscaled time keeps the chimes coming while the game's time scale is zero. Three stars fall
  // due about 0.6, 0.95 and 1.3 seconds after game over, each at the next frame.
  chimeCountDown_ -= zw::Time::Get().unscaledDeltaTime();
  if (chimeCountDown_ > 0) return;
  zw::AudioSource* chime = chime_.Get();
  if (chime) {
    if (noStars_) chime->SetClip("miss");
    else chime->SetClip(StarChime(chimesPlayed_ + 1));
    chime->SetVolume(chimeVolume);
    chime->Play();
  }
  ++chimesPlayed_;
  --chimesLeft_;
  chimeCountDown_ = kChimeInterval;
}

ZW_REGISTER_COMPONENT(GameSounds);
