// The named sound presets and their shared cache.
#include <cmath>
#include <map>

#include "audio/presets.h"
#include "engine/audio/audio_clip.h"

namespace zw {
namespace {

using audio_presets::kRate;

SynthDef Def(Waveform w, float freq, float endFreq, float duration, float attack, float decay, float volume) {
  SynthDef d;
  d.waveform = w;
  d.frequency = freq;
  d.endFrequency = endFreq;
  d.duration = duration;
  d.attack = attack;
  d.decay = decay;
  d.volume = volume;
  d.sampleRate = kRate;
  return d;
}

// A short bright tick for buttons.
AudioClip Click() {
  AudioClip c = AudioClip::Synthesize(Def(Waveform::Sine, 2400, 1400, 0.035f, 0.001f, 0.03f, 0.5f));
  SynthDef tick = Def(Waveform::Noise, 6000, 0, 0.006f, 0.0005f, 0.005f, 0.15f);
  c.MixIn(AudioClip::Synthesize(tick), 0);
  return c;
}

// Air rushing past a thrown item: noise whose filter opens up and closes again.
AudioClip Whoosh() {
  SynthDef rise = Def(Waveform::Noise, 350, 2600, 0.32f, 0.12f, 0.08f, 0.5f);
  rise.seed = 7;
  SynthDef fall = Def(Waveform::Noise, 2600, 500, 0.26f, 0.08f, 0.2f, 0.5f);
  fall.seed = 11;
  AudioClip c = AudioClip::Synthesize(rise);
  c.MixIn(AudioClip::Synthesize(fall), 0.24f);
  c.Limit(0.9f);
  return c;
}

// A pleasant chime for a right item: two rising tones with a soft octave above.
AudioClip Hit() {
  AudioClip c = AudioClip::Synthesize(Def(Waveform::Sine, 880, 900, 0.3f, 0.003f, 0.27f, 0.4f));
  c.MixIn(AudioClip::Synthesize(Def(Waveform::Sine, 1760, 1800, 0.2f, 0.003f, 0.18f, 0.1f)), 0);
  c.MixIn(AudioClip::Synthesize(Def(Waveform::Sine, 1318.5f, 1350, 0.45f, 0.003f, 0.42f, 0.4f)), 0.09f);
  c.MixIn(AudioClip::Synthesize(Def(Waveform::Sine, 2637, 2700, 0.25f, 0.003f, 0.23f, 0.08f)), 0.09f);
  c.Limit(0.9f);
  return c;
}

// A low falling buzz for a wrong item.
AudioClip Miss() {
  AudioClip c = AudioClip::Synthesize(Def(Waveform::Square, 196, 98, 0.45f, 0.01f, 0.3f, 0.3f));
  c.MixIn(AudioClip::Synthesize(Def(Waveform::Square, 197, 98.5f, 0.45f, 0.01f, 0.3f, 0.15f)), 0);
  c.Limit(0.9f);
  return c;
}

// A dull landing: a falling low sine with a short muffled knock.
AudioClip Thud() {
  AudioClip c = AudioClip::Synthesize(Def(Waveform::Sine, 140, 45, 0.22f, 0.002f, 0.2f, 0.8f));
  SynthDef knock = Def(Waveform::Noise, 600, 200, 0.08f, 0.001f, 0.07f, 0.3f);
  knock.seed = 3;
  c.MixIn(AudioClip::Synthesize(knock), 0);
  c.Limit(0.9f);
  return c;
}

// Soft wind that loops: low-passed noise with slow gusts. The gust cycle is
// as long as the loop, so the crossfaded seam matches.
AudioClip Wind() {
  constexpr float kLoop = 6.0f;
  constexpr float kFade = 0.5f;
  SynthDef d = Def(Waveform::Noise, 450, 0, kLoop + kFade, 0, 0, 1.0f);
  d.seed = 5;
  AudioClip raw = AudioClip::Synthesize(d);
  std::vector<float> s = raw.samples();
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double gust = 0.65 + 0.25 * std::sin(6.283185307179586 * t / kLoop) +
                        0.1 * std::sin(6.283185307179586 * 3 * t / kLoop);
    s[i] = static_cast<float>(s[i] * gust * 0.3);
  }
  AudioClip c(std::move(s), kRate);
  c.MakeLoop(kFade);
  return c;
}

using Builder = AudioClip (*)();
const std::map<std::string, Builder, std::less<>>& Builders() {
  static const std::map<std::string, Builder, std::less<>> builders = {
      {"click", &Click}, {"whoosh", &Whoosh}, {"hit", &Hit},   {"miss", &Miss},
      {"thud", &Thud},   {"wind", &Wind},     {"music", &audio_presets::ComposeMusic},
      {"music-sunny", &audio_presets::ComposeMusicSunny},  {"music-ranch", &audio_presets::ComposeMusicRanch},
      {"music-dusk", &audio_presets::ComposeMusicDusk},    {"music-night", &audio_presets::ComposeMusicNight},
  };
  return builders;
}

}  // namespace

AudioClip AudioClip::BuildPreset(std::string_view name) {
  auto it = Builders().find(name);
  if (it == Builders().end()) return AudioClip({}, kRate);
  AudioClip c = it->second();
  c.SetName(std::string(name));
  return c;
}

std::shared_ptr<const AudioClip> AudioClip::Preset(std::string_view name) {
  static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  if (!IsPreset(name)) return nullptr;
  auto clip = std::make_shared<const AudioClip>(BuildPreset(name));
  cache.emplace(std::string(name), clip);
  return clip;
}

const std::vector<std::string>& AudioClip::PresetNames() {
  static const std::vector<std::string> names = {"click",       "whoosh",      "hit",        "miss",       "thud",
                                                  "wind",        "music",       "music-sunny", "music-ranch",
                                                  "music-dusk",  "music-night"};
  return names;
}

bool AudioClip::IsPreset(std::string_view name) { return Builders().count(name) > 0; }

}  // namespace zw
