// The audio module and AudioSource: device fallbacks, volumes on the mixer
// channels, pausing with deactivation, stopping on destruction, scene fields.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "support/test_env.h"

namespace {

using zw::Audio;
using zw::AudioSource;

// Sets (or unsets) an environment variable for one test.
class ScopedEnv {
 public:
  // Copies the old value before changing anything, because setenv may invalidate the pointer
  // getenv returned. A null value means the variable must be absent during the test. The name is
  // kept as a bare pointer, so it has to outlive this object; string literals do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // An empty optional means the variable was absent before, so it is removed again. Setting it to
  // an empty string instead would leave it defined.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Counts lines at exactly Warning level. An error line does not add to the number, so a test
// expecting one warning says nothing about errors.
int Warnings(const zw::LogCapture& log) {
  int n = 0;
  for (const auto& line : log.Lines()) n += line.level == zw::LogLevel::Warning ? 1 : 0;
  return n;
}

// With modules set to false the engine starts without an audio module, so a test can add its own
// with a chosen definition. The fixed step makes frame counts convertible to time: 6 frames are
// 0.1 s.
zw::EngineDef HeadlessConfig(bool modules = true) {
  zw::EngineDef cfg;
  cfg.headless = true;
  cfg.fixedDt = 1.0f / 60.0f;
  cfg.createModules = modules;
  return cfg;
}

// The world holds the new object, so the returned pointer is good only while that object lives.
// The source is set up but not started; a test calls Play or sets playOnStart and runs a frame.
AudioSource* MakeSource(zw::World& world, const std::string& clip, bool loop, const char* name = "Source") {
  zw::ObjectDef def;
  def.name = name;
  zw::GameObject* o = world.CreateObject(def);
  auto* s = o->AddComponent<AudioSource>();
  s->SetClip(clip);
  s->SetLoop(loop);
  return s;
}

// An engine with only the audio module, opened as the definition says.
struct AudioOnly {
  explicit AudioOnly(const zw::AudioDef& def = {}) : engine(HeadlessConfig(false)) {
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The
    // engine then owns the module, and the pointer stays usable as long as the engine does.
    auto module = std::make_unique<Audio>(def);
    audio = module.get();
    engine.AddModule(std::move(module));
  }
  zw::Engine engine;
  Audio* audio = nullptr;
};

TEST(AudioDevice, HeadlessUsesTheDummyDriver) {
  // Clears a driver chosen by the environment the tests run in, which could otherwise decide the
  // result. This and the log capture come before the engine, because the device is opened while
  // the engine is being constructed.
  ScopedEnv env("SDL_AUDIODRIVER", nullptr);
  zw::LogCapture log;
  zw::Engine engine(HeadlessConfig());
  Audio* audio = engine.GetModule<Audio>();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(Audio::Current(), audio);
  EXPECT_TRUE(audio->deviceOpen());
  EXPECT_EQ(audio->driverName(), "dummy");
  EXPECT_GT(audio->channelCount(), 0);
  EXPECT_EQ(Warnings(log), 0);
}

TEST(AudioDevice, BrokenDriverFallsBackWithOneWarningAndFramesRun) {
  ScopedEnv env("SDL_AUDIODRIVER", "no-such-driver");
  zw::LogCapture log;
  zw::Engine engine(HeadlessConfig());
  Audio* audio = engine.GetModule<Audio>();
  ASSERT_NE(audio, nullptr);
  AudioSource* music = MakeSource(engine.world(), "music", true);
  music->SetPlayOnStart(true);
  for (int i = 0; i < 30; ++i) engine.RunFrame();
  EXPECT_TRUE(music->isPlaying());
  // One warning after 30 frames shows that the failure is reported once at opening and not again
  // by each frame or by the source that starts.
  EXPECT_EQ(Warnings(log), 1);
  EXPECT_TRUE(log.Contains("no-such-driver")) << "the warning names what failed";
  // The dummy driver may itself be missing from the SDL build, so both outcomes pass. The source
  // has to count as playing either way.
  if (audio->deviceOpen()) {
    EXPECT_EQ(audio->driverName(), "dummy");
  }
}

TEST(AudioDevice, WithoutAnyDeviceEverythingIsSilentButTimed) {
  zw::LogCapture log;
  // Without the fallback there is no second driver to try, which leaves the module with no device
  // at all.
  AudioOnly rig({.driver = "no-such-driver", .fallbackToDummy = false});
  EXPECT_FALSE(rig.audio->deviceOpen());
  EXPECT_EQ(Warnings(log), 1);
  EXPECT_TRUE(log.Contains("running without sound"));

  AudioSource* click = MakeSource(rig.engine.world(), "click", false);
  click->SetPlayOnStart(true);
  AudioSource* wind = MakeSource(rig.engine.world(), "wind", true, "Wind");
  wind->Play();
  rig.audio->PlayUiClick();
  rig.audio->SetMasterVolume(0.5f);
  rig.engine.RunFrame();  // Start: the click begins
  EXPECT_TRUE(click->isPlaying());
  // Channel -1 means the source holds no mixer channel. It still counts as playing, because its
  // end is then worked out from the clip's length.
  EXPECT_EQ(click->channel(), -1);
  // The click lasts under 0.1 s; the game's time scale does not hold it.
  rig.engine.time().SetTimeScale(0);
  // Ten frames of 1/60 s make about 0.167 s, longer than the click. Scaled time stands still
  // throughout, so the click can end only if it is timed on unscaled time.
  for (int i = 0; i < 10; ++i) rig.engine.RunFrame();
  EXPECT_FALSE(click->isPlaying());
  EXPECT_TRUE(wind->isPlaying());
  wind->Stop();
  EXPECT_FALSE(wind->isPlaying());
  EXPECT_EQ(Warnings(log), 1);
}

// Opened on a worker thread after the first frame (windowed runs): frames go
// on while it opens, music started before then runs silent and sounds once
// the device is open.
TEST(AudioDevice, ADeviceOpenedAfterTheFirstFrameTakesOverWaitingMusic) {
  AudioOnly rig({.driver = "dummy", .openAfterFirstFrame = true});
  EXPECT_FALSE(rig.audio->deviceOpen());
  EXPECT_TRUE(rig.audio->devicePending());
  AudioSource* music = MakeSource(rig.engine.world(), "music", true);
  music->SetPlayOnStart(true);
  rig.engine.RunFrame();  // the first frame: music starts silent
  // This must hold however quick the worker is: a finished device is taken over by a later frame,
  // not by the one that started the opening.
  EXPECT_FALSE(rig.audio->deviceOpen());
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->channel(), -1);
  // Frames run while the worker opens it; a frame after it finished takes it.
  for (int i = 0; i < 500 && rig.audio->devicePending(); ++i) {
    rig.engine.RunFrame();
    // Gives the worker time to finish, as headless frames alone could use up all 500 passes too
    // soon. The pass limit turns a device that does not open into a failed check and not an
    // endless loop.
    if (rig.audio->devicePending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(rig.audio->deviceOpen());
  EXPECT_FALSE(rig.audio->devicePending());
  // The test did not call Play again: the source that was running silently has been given a
  // channel by the module.
  EXPECT_GE(music->channel(), 0);
  EXPECT_TRUE(music->isPlaying());
}

TEST(AudioVolumes, SettersClampToTheUnitRange) {
  AudioOnly rig({.driver = "no-such-driver", .fallbackToDummy = false});
  Audio& a = *rig.audio;
  struct Case {
    float in, out;
  };
  // NaN is listed because comparisons with it are false, so a plain clamp would let it through.
  // Here it has to become 0.
  const Case cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {2, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    a.SetMasterVolume(c.in);
    a.SetMusicVolume(c.in);
    a.SetSoundVolume(c.in);
    a.SetUiClickVolume(c.in);
    EXPECT_EQ(a.masterVolume(), c.out);
    EXPECT_EQ(a.musicVolume(), c.out);
    EXPECT_EQ(a.soundVolume(), c.out);
    EXPECT_EQ(a.uiClickVolume(), c.out);
  }
  AudioSource* s = MakeSource(rig.engine.world(), "hit", false);
  // A source clamps its own volume separately from the module's group volumes: 3 becomes 1 and
  // -0.5 becomes 0.
  s->SetVolume(3);
  EXPECT_EQ(s->volume(), 1);
  s->SetVolume(-0.5f);
  EXPECT_EQ(s->volume(), 0);
}

class AudioChannels : public ::testing::Test {
 protected:
  // Four channels are few enough for a test to fill them all with a handful of looping sources.
  AudioChannels() : rig_({.driver = "dummy", .mixChannels = 4}) {}
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so the bodies may rely on an open
    // device.
    if (!rig_.audio->deviceOpen()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
  }
  zw::World& world() { return rig_.engine.world(); }
  // A volume of -1 makes Mix_Volume report the current value without changing it. The scale runs
  // from 0 to 128.
  static int ChannelVolume(int channel) { return Mix_Volume(channel, -1); }
  AudioOnly rig_;
};

TEST_F(AudioChannels, ChannelVolumeIsSourceTimesGroupTimesMaster) {
  Audio& a = *rig_.audio;
  AudioSource* effect = MakeSource(world(), "wind", true, "Effect");
  AudioSource* music = MakeSource(world(), "music", true, "Music");
  music->SetMusic(true);
  effect->SetVolume(0.5f);
  a.SetMasterVolume(0.5f);
  effect->Play();
  music->Play();
  ASSERT_GE(effect->channel(), 0);
  ASSERT_GE(music->channel(), 0);
  // If both sources shared a channel, the volume checks below would read the same number twice.
  ASSERT_NE(effect->channel(), music->channel());
  EXPECT_EQ(ChannelVolume(effect->channel()), 32);  // 0.5 * 1 * 0.5 of 128
  EXPECT_EQ(ChannelVolume(music->channel()), 64);

  a.SetMusicVolume(0.25f);  // music only
  EXPECT_EQ(ChannelVolume(effect->channel()), 32);
  // 1 (source) * 0.25 (music) * 0.5 (master) * 128 = 16. The change reaches a channel that is
  // already playing, without a new Play.
  EXPECT_EQ(ChannelVolume(music->channel()), 16);
  a.SetSoundVolume(0);  // effects only
  EXPECT_EQ(ChannelVolume(effect->channel()), 0);
  EXPECT_EQ(ChannelVolume(music->channel()), 16);
  a.SetSoundVolume(1);
  a.SetMasterVolume(1);
  effect->SetVolume(0.75f);
  EXPECT_EQ(ChannelVolume(effect->channel()), 96);
  effect->SetMusic(true);  // moves to the music group
  // The group change applies at once: 0.75 * 0.25 * 1 * 128 = 24, where the sound group gave 96.
  EXPECT_EQ(ChannelVolume(effect->channel()), 24);
  EXPECT_NEAR(a.EffectiveVolume(*effect), 0.1875f, 1e-6f);
}

TEST_F(AudioChannels, DeactivationPausesAndDestructionStops) {
  AudioSource* s = MakeSource(world(), "wind", true);
  s->SetPlayOnStart(true);
  rig_.engine.RunFrame();
  ASSERT_TRUE(s->isPlaying());
  // Kept as a number because the source is gone by the last check, and the mixer must still be
  // asked about its channel.
  const int ch = s->channel();

  s->gameObject().SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  // The channel is paused, not halted, so the source keeps it and can go on from where it was.
  EXPECT_TRUE(Mix_Paused(ch));
  rig_.audio->SetMasterVolume(0.5f);  // changed while paused: applied on resume

  s->gameObject().SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FALSE(Mix_Paused(ch));
  // 128 * 0.5 = 64: the master volume set during the pause has reached the channel.
  EXPECT_EQ(ChannelVolume(ch), 64);
  rig_.engine.RunFrame();
  EXPECT_TRUE(s->isPlaying()) << "reactivation must not restart or stop it";

  world().Destroy(&s->gameObject());
  // The frame lets the destruction take place. From here on the source pointer must not be used,
  // only the channel number.
  rig_.engine.RunFrame();
  EXPECT_FALSE(Mix_Playing(ch));
}

TEST_F(AudioChannels, AReusedChannelBelongsToItsNewSource) {
  AudioSource* first = MakeSource(world(), "wind", true, "First");
  AudioSource* second = MakeSource(world(), "wind", true, "Second");
  first->Play();
  const int ch = first->channel();
  first->Stop();
  second->Play();
  ASSERT_EQ(second->channel(), ch);  // the lowest free channel is taken again
  first->Stop();                     // a stale stop must not silence the new owner
  // The first source still remembers having used this channel, yet its volume must not reach it:
  // the second one stays at the full 128.
  first->SetVolume(0);
  EXPECT_FALSE(first->isPlaying());
  EXPECT_TRUE(second->isPlaying());
  EXPECT_EQ(ChannelVolume(ch), 128);
}

TEST_F(AudioChannels, PlayRestartsAndFullChannelsDropWithOneWarning) {
  zw::LogCapture log;
  AudioSource* s = MakeSource(world(), "wind", true);
  s->Play();
  const int ch = s->channel();
  s->Play();  // restarts on a channel of its own, the old one is freed
  EXPECT_TRUE(s->isPlaying());
  // Getting the same number back shows that the old channel was freed before a new one was looked
  // for. Otherwise each restart would use up another of the four.
  EXPECT_EQ(s->channel(), ch);

  std::vector<AudioSource*> more;
  for (int i = 0; i < 5; ++i) {
    more.push_back(MakeSource(world(), "wind", true, "More"));
    more.back()->Play();
  }
  int playing = s->isPlaying() ? 1 : 0;
  for (auto* m : more) playing += m->isPlaying() ? 1 : 0;
  // Six sources compete for four channels: the first one and three of the five others play, two
  // are dropped. With an open device a dropped source does not count as playing, unlike the silent
  // playback without a device.
  EXPECT_EQ(playing, rig_.audio->channelCount());
  EXPECT_EQ(Warnings(log), 1);
  EXPECT_TRUE(log.Contains("busy"));
}

TEST_F(AudioChannels, UiClickUsesTheClickVolume) {
  rig_.audio->SetUiClickVolume(0.5f);
  rig_.audio->SetMasterVolume(0.5f);
  rig_.audio->PlayUiClick();
  // PlayUiClick gives back no source or channel, so the click is found by asking each channel
  // whether it is playing.
  int clicking = -1;
  for (int i = 0; i < rig_.audio->channelCount(); ++i)
    if (Mix_Playing(i)) clicking = i;
  // The dummy driver goes on consuming sound while the test runs, so the short click may be over
  // before the scan. That is no failure.
  if (clicking < 0) GTEST_SKIP() << "the click already finished";
  // 0.5 (click) * 0.5 (master) * 128 = 32.
  EXPECT_EQ(ChannelVolume(clicking), 32);
}

TEST(AudioSceneFields, SceneFileSetsTheSourceAndRejectsUnknownSounds) {
  zw_test::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/scenes");
  std::ofstream(dir.path() + "/scenes/tune.json") << R"({ "objects": [ { "name": "Music", "components": [
      { "type": "AudioSource", "clip": "music", "volume": 0.7, "loop": true, "playOnStart": true, "isMusic": true } ] } ] })";
  std::ofstream(dir.path() + "/scenes/bad.json") << R"({ "objects": [ { "name": "Noise", "components": [
      { "type": "AudioSource", "clip": "trumpet" } ] } ] })";
  zw::EngineDef cfg = HeadlessConfig(false);
  cfg.assetsDir = dir.path();
  zw::Engine engine(cfg);

  ASSERT_TRUE(engine.world().LoadScene("tune"));
  auto* s = engine.world().FindComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->clipName(), "music");
  EXPECT_FLOAT_EQ(s->volume(), 0.7f);
  EXPECT_TRUE(s->loop());
  EXPECT_TRUE(s->playOnStart());
  EXPECT_TRUE(s->isMusic());
  engine.RunFrame();
  EXPECT_TRUE(s->isPlaying());  // no audio module: timed playback

  // A clone keeps the settings.
  zw::GameObject* copy = engine.world().Instantiate(s->gameObject());
  EXPECT_EQ(copy->GetComponent<AudioSource>()->clipName(), "music");

  // An unknown sound is refused when the scene is loaded, before anything tries to play it.
  const zw::SceneLoadResult bad = engine.world().LoadScene("bad");
  EXPECT_FALSE(bad);
  EXPECT_NE(bad.error.find("unknown sound 'trumpet'"), std::string::npos) << bad.error;
}

}  // namespace
