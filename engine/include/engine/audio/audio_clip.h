#pragma once
// A sound as mono floating-point samples (-1..1) at a sample rate. Clips are
// made by the game itself: synthesised from a SynthDef, mixed together, or
// taken from the named presets ("click", "whoosh", "hit", "miss", "thud",
// "wind", "music"). Synthesis is deterministic: the same definition always
// gives the same samples.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/synth_def.h"

namespace zw {

class AudioClip {
 public:
  AudioClip() = default;
  AudioClip(std::vector<float> samples, int sampleRate, std::string name = {});

  static AudioClip Synthesize(const SynthDef& def);

  // A named preset, built on first use and shared from then on (nullptr when
  // the name is unknown). Main thread only.
  static std::shared_ptr<const AudioClip> Preset(std::string_view name);
  // Builds a preset afresh, without the cache (an empty clip when unknown).
  static AudioClip BuildPreset(std::string_view name);
  static const std::vector<std::string>& PresetNames();
  static bool IsPreset(std::string_view name);

  const std::vector<float>& samples() const { return samples_; }
  int sampleRate() const { return sampleRate_; }
  size_t sampleCount() const { return samples_.size(); }
  float duration() const;
  bool empty() const { return samples_.empty(); }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Largest absolute sample value.
  float Peak() const;

  // Adds another clip (same sample rate) starting atSeconds in, scaled by
  // gain; the clip grows when the other one reaches past its end.
  void MixIn(const AudioClip& other, float atSeconds, float gain = 1.0f);
  // Scales the clip down so that its peak is at most maxPeak.
  void Limit(float maxPeak = 1.0f);
  // Makes the clip loop without a seam: its last crossfadeSeconds are faded
  // into its beginning and cut off, so the last sample flows into the first.
  void MakeLoop(float crossfadeSeconds);

 private:
  std::vector<float> samples_;
  int sampleRate_ = 44100;
  std::string name_;
};

}  // namespace zw
