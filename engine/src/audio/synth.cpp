// The synthesiser: one oscillator (or filtered noise) with a frequency sweep
// and an attack/decay envelope.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace zw {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Small deterministic noise source (xorshift32), independent of the game's
// random stream so that making a sound never changes gameplay.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;  // -1..1
  }
};

double SweptFrequency(double start, double end, double u) {
  if (end <= 0 || end == start) return start;
  if (start > 0) return start * std::pow(end / start, u);
  return start + (end - start) * u;
}

float Envelope(const SynthDef& d, double t, double untilEnd) {
  float level = 1;
  if (d.attack > 0 && t < d.attack) level = static_cast<float>(t / d.attack);
  if (d.decay > 0 && untilEnd < d.decay) {
    const float x = static_cast<float>(untilEnd / d.decay);
    level *= x * x;  // a curved fall sounds more natural than a straight one
  }
  return level;
}

}  // namespace

AudioClip AudioClip::Synthesize(const SynthDef& d) {
  const int rate = d.sampleRate > 0 ? d.sampleRate : 44100;
  if (!(d.duration > 0)) return AudioClip({}, rate);
  const auto n = static_cast<size_t>(std::lround(static_cast<double>(d.duration) * rate));
  std::vector<float> out(n);

  // Raw waveform first.
  Noise noise(d.seed);
  double phase = 0;
  float filtered = 0;
  const double nyquist = rate / 2.0;
  for (size_t i = 0; i < n; ++i) {
    const double u = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
    const double f = std::max(0.0, SweptFrequency(d.frequency, d.endFrequency, u));
    float s = 0;
    switch (d.waveform) {
      case Waveform::Sine:
        s = static_cast<float>(std::sin(kTwoPi * phase));
        break;
      case Waveform::Square:
        s = static_cast<float>(std::tanh(4.0 * std::sin(kTwoPi * phase)) / std::tanh(4.0));
        break;
      case Waveform::Triangle:
        s = static_cast<float>(4.0 * std::fabs(phase - 0.5) - 1.0);
        break;
      case Waveform::Noise: {
        const float white = noise.Next();
        if (f > 0 && f < nyquist) {
          const auto alpha = static_cast<float>(1.0 - std::exp(-kTwoPi * f / rate));
          filtered += alpha * (white - filtered);
          s = filtered;
        } else {
          s = white;
        }
        break;
      }
    }
    out[i] = s;
    phase += f / rate;
    phase -= std::floor(phase);
  }

  // Filtering lowers noise's level a lot; bring its peak back to full scale
  // so that volume means the same for every waveform.
  float scale = std::clamp(d.volume, 0.0f, 1.0f);
  if (d.waveform == Waveform::Noise) {
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    if (peak > 0) scale /= peak;
  }
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double untilEnd = static_cast<double>(n - 1 - i) / rate;
    out[i] *= scale * Envelope(d, t, untilEnd);
  }
  return AudioClip(std::move(out), rate);
}

}  // namespace zw
