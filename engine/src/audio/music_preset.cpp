// The background tune: four bars of arpeggiated chords over soft bass notes
// (I - V - vi - IV in C major, 120 beats a minute, eight seconds a loop).
// Every note ends inside the loop, so it starts and ends in silence and
// repeats without a seam.
#include <cmath>

#include "audio/presets.h"

namespace zw::audio_presets {
namespace {

constexpr float kEighth = 0.25f;  // seconds
constexpr float kBar = 8 * kEighth;
constexpr int kBars = 4;

float MidiToHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

struct Chord {
  int bass;      // MIDI note
  int tones[5];  // root, third, fifth, octave, tenth
};

constexpr Chord kChords[kBars] = {
    {36, {60, 64, 67, 72, 76}},  // C
    {43, {55, 59, 62, 67, 71}},  // G
    {45, {57, 60, 64, 69, 72}},  // A minor
    {41, {53, 57, 60, 65, 69}},  // F
};
// Up and back down the chord; the loop's final eighth is a rest so the last
// notes have died away when it starts over.
constexpr int kPattern[8] = {0, 1, 2, 3, 4, 3, 2, 1};

AudioClip Note(Waveform w, int midi, float duration, float attack, float decay, float volume) {
  SynthDef d;
  d.waveform = w;
  d.frequency = MidiToHz(midi);
  d.duration = duration;
  d.attack = attack;
  d.decay = decay;
  d.volume = volume;
  d.sampleRate = kRate;
  return AudioClip::Synthesize(d);
}

}  // namespace

AudioClip ComposeMusic() {
  const float length = kBars * kBar;
  AudioClip tune(std::vector<float>(static_cast<size_t>(std::lround(length * kRate)), 0.0f), kRate);
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kChords[bar];
    const float barStart = static_cast<float>(bar) * kBar;
    tune.MixIn(Note(Waveform::Sine, chord.bass, kBar - 0.1f, 0.02f, 1.2f, 0.25f), barStart);
    const bool lastBar = bar == kBars - 1;
    for (int step = 0; step < (lastBar ? 7 : 8); ++step) {
      const float at = barStart + static_cast<float>(step) * kEighth;
      const int tone = chord.tones[kPattern[step]];
      // The first note of a bar is a touch louder, which gives the line a pulse.
      const float volume = step == 0 ? 0.24f : 0.18f;
      tune.MixIn(Note(Waveform::Triangle, tone, 0.45f, 0.005f, 0.42f, volume), at);
      // A quiet sine an octave up makes the triangle ring like a bell.
      tune.MixIn(Note(Waveform::Sine, tone + 12, 0.3f, 0.005f, 0.28f, 0.05f), at);
    }
  }
  tune.Limit(0.9f);
  return tune;
}

}  // namespace zw::audio_presets
