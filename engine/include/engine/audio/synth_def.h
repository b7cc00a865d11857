#pragma once
// The definition of one synthesised sound: a waveform swept from one frequency
// to another, shaped by an attack/decay envelope. Every field has a default,
// so callers set only what they need:
//
//   zw::SynthDef d;
//   d.waveform = zw::Waveform::Triangle;
//   d.frequency = 880;
//   d.duration = 0.2f;
//   zw::AudioClip beep = zw::AudioClip::Synthesize(d);
#include <cstdint>

namespace zw {

enum class Waveform {
  Sine,
  Square,    // soft-edged, so low notes buzz without harsh clicks
  Triangle,
  Noise,     // white noise through a low-pass filter whose cutoff is the frequency
};

struct SynthDef {
  Waveform waveform = Waveform::Sine;
  // Start frequency in Hz (for noise: the low-pass cutoff; 0 leaves it unfiltered).
  float frequency = 440;
  // Frequency reached at the end, swept exponentially; 0 keeps the start frequency.
  float endFrequency = 0;
  float duration = 0.25f;  // seconds
  // Linear rise from silence at the start, in seconds (0: starts at full level).
  float attack = 0.005f;
  // Fall to silence over the last seconds of the sound (0: ends abruptly).
  float decay = 0.1f;
  float volume = 0.8f;  // peak amplitude, 0..1
  int sampleRate = 44100;
  uint32_t seed = 1;  // noise source; the same seed gives the same sound
};

}  // namespace zw
