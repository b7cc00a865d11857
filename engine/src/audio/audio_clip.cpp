// Clip storage and the operations that combine clips.
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace zw {

AudioClip::AudioClip(std::vector<float> samples, int sampleRate, std::string name)
    : samples_(std::move(samples)), sampleRate_(sampleRate), name_(std::move(name)) {
  ZW_ASSERT(sampleRate > 0, "an audio clip needs a positive sample rate");
}

float AudioClip::duration() const {
  return static_cast<float>(static_cast<double>(samples_.size()) / sampleRate_);
}

float AudioClip::Peak() const {
  float peak = 0;
  for (float s : samples_) peak = std::max(peak, std::fabs(s));
  return peak;
}

void AudioClip::MixIn(const AudioClip& other, float atSeconds, float gain) {
  ZW_ASSERT(other.sampleRate_ == sampleRate_, "mixed clips must share a sample rate");
  if (other.empty()) return;
  const auto start = static_cast<size_t>(std::lround(std::max(0.0f, atSeconds) * sampleRate_));
  if (samples_.size() < start + other.samples_.size()) samples_.resize(start + other.samples_.size(), 0.0f);
  for (size_t i = 0; i < other.samples_.size(); ++i) samples_[start + i] += other.samples_[i] * gain;
}

void AudioClip::Limit(float maxPeak) {
  const float peak = Peak();
  if (peak <= maxPeak || peak <= 0) return;
  const float scale = maxPeak / peak;
  for (float& s : samples_) s *= scale;
}

void AudioClip::MakeLoop(float crossfadeSeconds) {
  const auto fade = static_cast<size_t>(std::lround(std::max(0.0f, crossfadeSeconds) * sampleRate_));
  if (fade == 0 || fade * 2 > samples_.size()) return;
  // The loop is the first (size - fade) samples. Its head fades in while the
  // cut-off tail, which continues the loop's last sample, fades out over it.
  const size_t loopLength = samples_.size() - fade;
  for (size_t i = 0; i < fade; ++i) {
    const float in = static_cast<float>(i) / static_cast<float>(fade);
    samples_[i] = samples_[i] * in + samples_[loopLength + i] * (1.0f - in);
  }
  samples_.resize(loopLength);
}

}  // namespace zw
