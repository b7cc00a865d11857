// Synthesised clips: deterministic, of the asked length, within their volume,
// sweeping as asked; presets audible and the looping ones seamless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"

namespace {

using zw::AudioClip;
using zw::SynthDef;
using zw::Waveform;

int SignChanges(const std::vector<float>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
  return n;
}

float LargestStep(const std::vector<float>& s) {
  float step = 0;
  for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
  return step;
}

// The jump from the last sample back to the first is no bigger than the
// clip's own sample-to-sample steps.
void ExpectSeamless(const AudioClip& c) {
  const auto& s = c.samples();
  ASSERT_GT(s.size(), 2u);
  EXPECT_LE(std::fabs(s.front() - s.back()), LargestStep(s) + 1e-6f) << c.name();
}

class SynthWaveform : public ::testing::TestWithParam<Waveform> {};

TEST_P(SynthWaveform, DeterministicLengthAndBounds) {
  SynthDef d;
  d.waveform = GetParam();
  d.frequency = 300;
  d.endFrequency = 900;
  d.duration = 0.5f;
  d.attack = 0.01f;
  d.decay = 0.1f;
  d.volume = 0.6f;
  const AudioClip a = AudioClip::Synthesize(d);
  const AudioClip b = AudioClip::Synthesize(d);
  EXPECT_EQ(a.samples(), b.samples());
  EXPECT_EQ(a.sampleCount(), 22050u);
  EXPECT_NEAR(a.duration(), 0.5f, 1e-6f);
  EXPECT_LE(a.Peak(), 0.6f + 1e-5f);
  EXPECT_GT(a.Peak(), 0.3f);  // audible, not crushed by the envelope
  EXPECT_FLOAT_EQ(a.samples().front(), 0.0f);
  EXPECT_FLOAT_EQ(a.samples().back(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(AllWaveforms, SynthWaveform,
                         ::testing::Values(Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Noise));

TEST(Synth, FrequencyAndSweepAreHeard) {
  SynthDef d;
  d.frequency = 440;
  d.duration = 1.0f;
  d.attack = 0;
  d.decay = 0;
  const AudioClip steady = AudioClip::Synthesize(d);
  // A 440 Hz sine crosses zero twice a cycle.
  EXPECT_NEAR(SignChanges(steady.samples(), 0, steady.sampleCount()), 880, 3);

  d.frequency = 200;
  d.endFrequency = 800;
  const AudioClip sweep = AudioClip::Synthesize(d);
  const size_t tenth = sweep.sampleCount() / 10;
  const int early = SignChanges(sweep.samples(), 0, tenth);
  const int late = SignChanges(sweep.samples(), sweep.sampleCount() - tenth, sweep.sampleCount());
  EXPECT_NEAR(early, 2 * 200 * 0.1 * 1.07, 8);  // ~214 Hz on average over the first tenth
  EXPECT_NEAR(late, 2 * 800 * 0.1 * 0.93, 12);  // ~745 Hz over the last
}

TEST(Synth, OddDefinitionsStayInRange) {
  SynthDef d;
  d.duration = 0;
  EXPECT_TRUE(AudioClip::Synthesize(d).empty());
  d.duration = -1;
  EXPECT_TRUE(AudioClip::Synthesize(d).empty());

  d.duration = 0.1f;
  d.volume = 5;
  EXPECT_LE(AudioClip::Synthesize(d).Peak(), 1.0f + 1e-6f);
  d.volume = -1;
  EXPECT_EQ(AudioClip::Synthesize(d).Peak(), 0.0f);

  // Noise: the seed picks the sound; unfiltered noise is still bounded.
  SynthDef n;
  n.waveform = Waveform::Noise;
  n.frequency = 0;
  n.seed = 1;
  const AudioClip one = AudioClip::Synthesize(n);
  n.seed = 2;
  const AudioClip two = AudioClip::Synthesize(n);
  EXPECT_NE(one.samples(), two.samples());
  EXPECT_LE(two.Peak(), n.volume + 1e-5f);
}

TEST(AudioClipOps, MixInGrowsAndAdds) {
  AudioClip base(std::vector<float>(100, 0.25f), 1000);
  AudioClip add(std::vector<float>(100, 0.5f), 1000);
  base.MixIn(add, 0.05f, 0.5f);  // starts at sample 50
  ASSERT_EQ(base.sampleCount(), 150u);
  EXPECT_FLOAT_EQ(base.samples()[49], 0.25f);
  EXPECT_FLOAT_EQ(base.samples()[50], 0.5f);
  EXPECT_FLOAT_EQ(base.samples()[149], 0.25f);
  base.Limit(0.4f);
  EXPECT_NEAR(base.Peak(), 0.4f, 1e-6f);
}

TEST(AudioClipOps, MakeLoopRemovesTheSeam) {
  SynthDef d;
  d.frequency = 310;  // not a whole number of cycles in the clip
  d.endFrequency = 370;
  d.duration = 1.0f;
  d.attack = 0;
  d.decay = 0;
  AudioClip c = AudioClip::Synthesize(d);
  c.MakeLoop(0.1f);
  EXPECT_EQ(c.sampleCount(), 44100u - 4410u);
  ExpectSeamless(c);
}

TEST(Presets, EveryPresetIsAudibleBoundedAndRepeatable) {
  for (const std::string& name : AudioClip::PresetNames()) {
    SCOPED_TRACE(name);
    const AudioClip built = AudioClip::BuildPreset(name);
    EXPECT_EQ(built.name(), name);
    EXPECT_GT(built.Peak(), 0.1f);
    EXPECT_LE(built.Peak(), 1.0f);
    EXPECT_EQ(built.samples(), AudioClip::BuildPreset(name).samples());
    auto shared = AudioClip::Preset(name);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, AudioClip::Preset(name));  // built once, then shared
    EXPECT_EQ(shared->samples(), built.samples());
  }
  EXPECT_EQ(AudioClip::Preset("no-such-sound"), nullptr);
  EXPECT_TRUE(AudioClip::BuildPreset("no-such-sound").empty());
}

TEST(Presets, LengthsFitTheirUse) {
  EXPECT_LT(AudioClip::Preset("click")->duration(), 0.1f);
  for (const char* name : {"whoosh", "hit", "miss", "thud"}) {
    SCOPED_TRACE(name);
    const auto c = AudioClip::Preset(name);
    EXPECT_GT(c->duration(), 0.1f);
    EXPECT_LT(c->duration(), 1.0f);
    // One-shot sounds start and end in silence: no click at either end.
    EXPECT_LT(std::fabs(c->samples().front()), 0.01f);
    EXPECT_LT(std::fabs(c->samples().back()), 0.01f);
  }
}

TEST(Presets, LoopingPresetsAreSeamless) {
  for (const char* name : {"music", "music-sunny", "music-ranch", "music-dusk", "music-night"}) {
    SCOPED_TRACE(name);
    const auto music = AudioClip::Preset(name);
    ASSERT_TRUE(music);
    EXPECT_GE(music->duration(), 3.0f);
    EXPECT_LE(music->duration(), 15.0f);
    EXPECT_LT(std::fabs(music->samples().front()), 0.01f);
    EXPECT_LT(std::fabs(music->samples().back()), 0.01f);
    EXPECT_GT(music->Peak(), 0.1f);
    ExpectSeamless(*music);
  }

  const auto wind = AudioClip::Preset("wind");
  EXPECT_GE(wind->duration(), 2.0f);
  EXPECT_LE(wind->Peak(), 0.5f);  // soft, under everything else
  ExpectSeamless(*wind);
}

}  // namespace
