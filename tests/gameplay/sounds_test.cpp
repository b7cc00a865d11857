// The sounds of a game of scene 1, rendered to a buffer by the audio
// module's capture and looked for where each belongs: the music from the
// start, a whoosh for each throw (louder for a harder one), a chime for a
// right item and a buzz for a wrong one, a thud when an item lands, a chime
// per star at game over, and the wind of the windy level. The master volume
// scales them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/extensions.h"
#include "core/player_state.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/world.h"
#include "gameplay/game_sounds.h"
#include "gameplay/key_toss.h"
#include "testing/script_hooks.h"
#include "gameplay/toss.h"
#include "gameplay/toss_projectile.h"
#include "gameplay/toss_target.h"
#include "gameplay/wind_and_particles.h"
#include "gameplay/wind_blown.h"
#include "scoring/player_level.h"
#include "scoring/player_score.h"
#include "support/engine_fixture.h"

namespace {

// Something that sounded: its clip, the frame it started in and the volume
// it was started at (before the master volume).
struct Heard {
  std::string what;
  std::shared_ptr<const zw::AudioClip> clip;
  int frame = 0;
  float volume = 0;
};

class SoundsTest : public zw_test::EngineTest {
 protected:
  void SetUp() override {
    zw::EngineDef cfg = zw_test::HeadlessConfig();
    cfg.skipModules = {"render"};
    engine_ = std::make_unique<zw::Engine>(cfg);
    audio_ = engine_->GetModule<zw::Audio>();
    if (!audio_ || !audio_->deviceOpen()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    audio_->StartCapture(60);
    ASSERT_TRUE(world().LoadScene("Level_01").ok);
    RunFrames(1);
    ASSERT_EQ(gameplay_script::StartLevel(1), "");
    // The music under the effects at the level the sounds were tuned against.
    if (zw::GameObject* music = world().FindByName("Music"))
      if (auto* source = music->GetComponent<zw::AudioSource>()) source->SetVolume(0.45f);
  }

  int frame() { return engine_->time().frameCount(); }
  Toss* ActiveToss() {
    zw::GameObject* hit = world().FindWithTag("HitTarget");
    return hit && hit->parent() ? hit->parent()->GetComponent<Toss>() : nullptr;
  }
  // Runs frames, noting each booking and landing thud of the level's items.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      RunFrames(1);
      const int f = frame() - 1;  // the frame that just ran
      for (TossTarget* t : world().FindComponents<TossTarget>()) {
        int& seen = bookings_[t];
        if (t->bookings() == seen) continue;
        seen = t->bookings();
        const bool hit = t->lastPoints() > 0;
        heard_.push_back({hit ? "hit" : "miss", zw::AudioClip::Preset(hit ? "hit" : "miss"), f,
                          hit ? TossTarget::kHitVolume : TossTarget::kMissVolume});
      }
      for (TossProjectile* p : world().FindComponents<TossProjectile>()) {
        int& seen = thuds_[p];
        if (p->thudCount() > seen) heard_.push_back({"thud", zw::AudioClip::Preset("thud"), f, -1});
        seen = p->thudCount();
      }
    }
  }
  // Throws the resting item with the key thrower's aim and power.
  void ThrowKeys(float aim, float power) {
    Toss* toss = ActiveToss();
    ASSERT_NE(toss, nullptr);
    KeyToss* keys = toss->gameObject().GetComponent<KeyToss>();
    ASSERT_NE(keys, nullptr);
    const zw::Swipe swipe = keys->SwipeFor(aim, power);
    const float volume = toss->WhooshVolume(toss->ForceFor(swipe));
    ASSERT_TRUE(toss->ThrowAsSwiped(swipe));
    heard_.push_back({"whoosh", zw::AudioClip::Preset("whoosh"), frame(), volume});
  }
  // Throws the resting item at a volume it belongs in (or not), as the key
  // thrower would with the power that reaches the bins.
  void Throw(bool right) {
    Toss* toss = ActiveToss();
    ASSERT_NE(toss, nullptr);
    ASSERT_TRUE(toss->ReadyToThrow());
    zw::GameObject* root = world().FindWithTag("Level_" + std::to_string(PlayerLevel::Instance()->GetLevel()));
    const TossTarget* chosen = nullptr;
    for (int i = 1; i <= 10 && !chosen; ++i) {
      zw::GameObject* o = Extensions::Search(root, "TossTarget" + std::to_string(i));
      const TossTarget* t = o ? o->GetComponent<TossTarget>() : nullptr;
      if (t && t->Matches(*toss->restingItem()) == right) chosen = t;
    }
    ASSERT_NE(chosen, nullptr);
    auto aim = gameplay_script::AimDegrees(*toss->hitTarget(), chosen->transform().position(), Toss::kSidewaysFactor);
    ASSERT_TRUE(aim.has_value());
    KeyToss* keys = toss->gameObject().GetComponent<KeyToss>();
    ASSERT_NE(keys, nullptr);
    // Throws happen in Update: the sound starts in the next frame run.
    // The force that carries an item from the pedestal to level 1's bins.
    constexpr float kToTheBins = 200;
    const float power = (kToTheBins - toss->forceMin) / (toss->forceMax - toss->forceMin);
    ASSERT_TRUE(toss->ThrowAsSwiped(keys->SwipeFor(*aim, power)));
    heard_.push_back({"whoosh", zw::AudioClip::Preset("whoosh"), frame(), toss->WhooshVolume(kToTheBins)});
  }

  // The gain at which a clip sounds in the capture from a frame on: the
  // least-squares fit of the clip's first `seconds` to the captured samples.
  float GainAt(const zw::AudioClip& clip, int startFrame, float seconds = 0.2f) const {
    const std::vector<float>& x = audio_->captured();
    const size_t at = static_cast<size_t>(std::llround(startFrame / 60.0 * audio_->captureRate()));
    const size_t n = std::min<size_t>(clip.sampleCount(), static_cast<size_t>(seconds * clip.sampleRate()));
    double xc = 0, cc = 0;
    for (size_t i = 0; i < n && at + i < x.size(); ++i) {
      xc += static_cast<double>(x[at + i]) * clip.samples()[i];
      cc += static_cast<double>(clip.samples()[i]) * clip.samples()[i];
    }
    return cc > 0 ? static_cast<float>(xc / cc) : 0.0f;
  }
  // The best fit within two frames of a frame: sounds start where a frame
  // begins, and an event noted in a frame may sound from the next one.
  float GainNear(const zw::AudioClip& clip, int frame, float seconds = 0.2f) const {
    float best = 0;
    for (int f = frame - 2; f <= frame + 2; ++f)
      if (float g = GainAt(clip, std::max(f, 0), seconds); std::fabs(g) > std::fabs(best)) best = g;
    return best;
  }

  zw::Audio* audio_ = nullptr;
  std::vector<Heard> heard_;
  std::map<const TossTarget*, int> bookings_;
  std::map<const TossProjectile*, int> thuds_;
};

TEST_F(SoundsTest, AGameSoundsWhereEachEventHappens) {
  // Four items: right, wrong, right, one onto the lawn; then the game-over chimes.
  Run(2);
  Toss* toss = ActiveToss();
  ASSERT_NE(toss, nullptr);
  toss->tossCount = 4;
  toss->Reset();
  Run(40);
  std::vector<GameSounds*> sounds = world().FindComponents<GameSounds>();
  ASSERT_EQ(sounds.size(), 1u);
  zw::GameObject* musicObject = world().FindByName("Music");
  zw::AudioSource* music = musicObject ? musicObject->GetComponent<zw::AudioSource>() : nullptr;
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->isPlaying()) << "the music plays from the start";
  for (bool right : {true, false, true}) {
    Throw(right);
    Run(120);
  }
  ThrowKeys(-35, 1.0f);  // far left past the red bin, onto the grass
  Run(120);
  bool over = false;
  PlayerState::Instance()->onGameOver.Add(this, 0, [&](bool) { over = true; });
  int overFrame = -1;
  for (int i = 0; i < 420 && !over; ++i) {
    Run(1);
    if (over) overFrame = frame() - 1;
  }
  ASSERT_GE(overFrame, 0) << "the game ends";
  const int stars = PlayerScore::Instance()->GetLastStarRating();
  for (int k = 0; k < std::max(stars, 1); ++k) {
    const int at = overFrame + 1 + static_cast<int>(std::lround((GameSounds::kFirstChimeDelay + k * GameSounds::kChimeInterval) * 60));
    heard_.push_back({"star chime " + std::to_string(k + 1),
                      stars > 0 ? GameSounds::StarChime(k + 1) : zw::AudioClip::Preset("miss"), at, 0.9f});
  }
  Run(150);

  int hits = 0, misses = 0, thuds = 0;
  for (const Heard& h : heard_) {
    SCOPED_TRACE(h.what + " at frame " + std::to_string(h.frame));
    hits += h.what == "hit";
    misses += h.what == "miss";
    thuds += h.what == "thud";
    // Where it belongs, at about the volume it was played at...
    const float gain = GainNear(*h.clip, h.frame);
    if (h.volume > 0) {
      EXPECT_NEAR(gain, h.volume, 0.2f * h.volume);
    } else {
      EXPECT_GT(gain, 0.08f);
    }
    // ... and not a moment earlier.
    EXPECT_LT(std::fabs(GainAt(*h.clip, h.frame - 20)), 0.25f * std::fabs(gain));
  }
  EXPECT_EQ(hits, 2);
  EXPECT_EQ(misses, 1);
  EXPECT_GE(thuds, 1) << "the wrong item lands";
  // A chime and a buzz are told apart: neither fits where the other sounds.
  for (const Heard& h : heard_) {
    if (h.what != "hit" && h.what != "miss") continue;
    const auto other = zw::AudioClip::Preset(h.what == "hit" ? "miss" : "hit");
    EXPECT_LT(std::fabs(GainNear(*other, h.frame)), 0.15f) << h.what << " at frame " << h.frame;
  }
  // Scene 1's own tune, from its first frame on.
  EXPECT_EQ(music->clipName(), "music-sunny");
  ASSERT_TRUE(music->clip());
  EXPECT_NEAR(GainNear(*music->clip(), 0, 1.0f), music->volume(), 0.1f);
}

TEST_F(SoundsTest, WindIsHeardOnItsLevelAndTheMasterVolumeScalesEverything) {
  Run(40);
  const auto wind = zw::AudioClip::Preset("wind");
  zw::GameObject* level2 = world().FindWithTag("Level_2");
  ASSERT_NE(level2, nullptr);
  WindAndParticles* windy = level2->GetComponentInChildren<WindAndParticles>();
  ASSERT_NE(windy, nullptr);
  EXPECT_FALSE(windy->windHeard()) << "level 1 has no wind";
  PlayerLevel::Instance()->SetLevel(2);
  const int switched = frame();
  Run(60);
  EXPECT_TRUE(windy->windHeard());
  // Its loop starts in the frame after the level change reached it.
  EXPECT_NEAR(GainNear(*wind, switched, 0.5f), WindAndParticles::kWindVolume, 0.15f);

  audio_->SetMasterVolume(0.5f);
  Run(40);
  Toss* toss = ActiveToss();
  ASSERT_NE(toss, nullptr);
  ASSERT_TRUE(toss->ReadyToThrow());
  KeyToss* keys = toss->gameObject().GetComponent<KeyToss>();
  ASSERT_TRUE(toss->ThrowAsSwiped(keys->SwipeFor(0, 1)));  // the hardest throw: full volume, halved
  const int thrown = frame();
  Run(30);
  EXPECT_NEAR(GainNear(*zw::AudioClip::Preset("whoosh"), thrown), 0.5f * toss->WhooshVolume(toss->forceMax), 0.1f);
  EXPECT_FLOAT_EQ(toss->WhooshVolume(toss->forceMax), 1.0f);
  EXPECT_FLOAT_EQ(toss->WhooshVolume(toss->forceMin), 0.5f);
}

}  // namespace
