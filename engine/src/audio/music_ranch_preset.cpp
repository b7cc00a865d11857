// The ranch tune: a loping two-step in G major (G - C - D - G, 100 beats a
// minute, four bars of four beats, 9.6 seconds a loop). An alternating bass
// (root on the first and third beat, fifth on the second and fourth) under
// short plucked chords on the off-beats and a simple pentatonic fiddle line.
// Every note ends inside the loop, so it starts and ends in silence and
// repeats without a seam.
#include <cmath>

#include "audio/presets.h"

namespace zw::audio_presets {
namespace {

constexpr float kBeat = 0.6f;  // seconds
constexpr int kBeatsPerBar = 4;
constexpr float kBar = kBeatsPerBar * kBeat;
constexpr int kBars = 4;

float MidiToHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

struct Bar {
  int root, fifth;  // bass notes (MIDI)
  int chord[3];     // the plucked triad
  int tune[8];      // the fiddle line in eighths; 0 is a rest
};

constexpr Bar kBarsOfTune[kBars] = {
    {43, 38, {59, 62, 67}, {67, 69, 71, 74, 71, 69, 67, 0}},   // G
    {36, 43, {60, 64, 67}, {72, 71, 69, 67, 64, 67, 69, 0}},   // C
    {38, 45, {57, 62, 66}, {69, 71, 74, 76, 74, 71, 69, 66}},  // D
    {43, 38, {59, 62, 67}, {67, 71, 69, 67, 62, 67, 0, 0}},    // G; the last beat rests
};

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

AudioClip ComposeRanchMusic() {
  const float length = kBars * kBar;
  AudioClip tune(std::vector<float>(static_cast<size_t>(std::lround(length * kRate)), 0.0f), kRate);
  for (int b = 0; b < kBars; ++b) {
    const Bar& bar = kBarsOfTune[b];
    const float barStart = static_cast<float>(b) * kBar;
    const bool lastBar = b == kBars - 1;
    for (int beat = 0; beat < kBeatsPerBar; ++beat) {
      const float at = barStart + static_cast<float>(beat) * kBeat;
      const int bass = beat % 2 == 0 ? bar.root : bar.fifth;
      // The loop's final beat only lets the last notes die away.
      if (lastBar && beat == kBeatsPerBar - 1) break;
      tune.MixIn(Note(Waveform::Sine, bass, kBeat * 0.8f, 0.01f, 0.45f, 0.3f), at);
      // The off-beat "chick": a short, soft-edged square pluck of the triad.
      for (int tone : bar.chord)
        tune.MixIn(Note(Waveform::Square, tone, 0.16f, 0.004f, 0.14f, 0.045f), at + kBeat * 0.5f);
    }
    for (int step = 0; step < 8; ++step) {
      const int note = bar.tune[step];
      if (note == 0) continue;
      const float at = barStart + static_cast<float>(step) * kBeat * 0.5f;
      // Long-ish triangle notes with a slow attack, bowed rather than picked.
      tune.MixIn(Note(Waveform::Triangle, note, 0.34f, 0.04f, 0.26f, step % 4 == 0 ? 0.2f : 0.15f), at);
      tune.MixIn(Note(Waveform::Sine, note + 12, 0.22f, 0.02f, 0.18f, 0.03f), at);
    }
  }
  tune.Limit(0.9f);
  return tune;
}

}  // namespace zw::audio_presets
