// The background tunes: four bars of arpeggiated chords over soft bass notes,
// one loop each. A style gives the chords, the tempo, the voice and the line
// of the arpeggio, so that every scene can have its own piece. Every note
// ends inside the loop, so a tune starts and ends in silence and repeats
// without a seam.
#include <cmath>

#include "audio/presets.h"

namespace zw::audio_presets {
namespace {

constexpr int kBars = 4;
constexpr int kSteps = 8;  // eighths in a bar

float MidiToHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

struct Chord {
  int bass;      // MIDI note
  int tones[5];  // root, third, fifth, octave, tenth
};

struct MusicStyle {
  Chord chords[kBars];
  float eighth = 0.25f;  // seconds
  Waveform voice = Waveform::Triangle;
  // Up and back down the chord (indices into its tones); the loop's final
  // eighth is a rest so the last notes have died away when it starts over.
  int pattern[kSteps] = {0, 1, 2, 3, 4, 3, 2, 1};
  float noteSeconds = 0.45f;
  float noteVolume = 0.18f;
  float bellVolume = 0.05f;  // a quiet sine an octave up
  float bassVolume = 0.25f;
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

AudioClip Compose(const MusicStyle& style) {
  const float bar = kSteps * style.eighth;
  const float length = kBars * bar;
  AudioClip tune(std::vector<float>(static_cast<size_t>(std::lround(length * kRate)), 0.0f), kRate);
  for (int b = 0; b < kBars; ++b) {
    const Chord& chord = style.chords[b];
    const float barStart = static_cast<float>(b) * bar;
    tune.MixIn(Note(Waveform::Sine, chord.bass, bar - 0.1f, 0.02f, 1.2f, style.bassVolume), barStart);
    const bool lastBar = b == kBars - 1;
    // The notes of the last bar end before the loop does.
    const float noteSeconds = std::fmin(style.noteSeconds, 2 * style.eighth);
    for (int step = 0; step < (lastBar ? kSteps - 1 : kSteps); ++step) {
      const float at = barStart + static_cast<float>(step) * style.eighth;
      const int tone = chord.tones[style.pattern[step]];
      // The first note of a bar is a touch louder, which gives the line a pulse.
      const float volume = step == 0 ? style.noteVolume * (4.0f / 3.0f) : style.noteVolume;
      tune.MixIn(Note(style.voice, tone, noteSeconds, 0.005f, noteSeconds * (0.42f / 0.45f), volume), at);
      // A quiet sine an octave up makes the voice ring like a bell.
      tune.MixIn(Note(Waveform::Sine, tone + 12, noteSeconds * (0.3f / 0.45f), 0.005f, noteSeconds * (0.28f / 0.45f),
                     style.bellVolume),
                at);
    }
  }
  tune.Limit(0.9f);
  return tune;
}

}  // namespace

// I - V - vi - IV in C major, 120 beats a minute, eight seconds a loop.
AudioClip ComposeMusic() {
  MusicStyle s{.chords = {{36, {60, 64, 67, 72, 76}},
                          {43, {55, 59, 62, 67, 71}},
                          {45, {57, 60, 64, 69, 72}},
                          {41, {53, 57, 60, 65, 69}}}};
  return Compose(s);
}

// A bright, quick I - IV - ii - V in G major: a sunny garden.
AudioClip ComposeMusicSunny() {
  MusicStyle s{.chords = {{43, {67, 71, 74, 79, 83}},
                          {36, {60, 64, 67, 72, 76}},
                          {45, {57, 60, 64, 69, 72}},
                          {38, {62, 66, 69, 74, 78}}},
               .eighth = 0.21f,
               .pattern = {0, 2, 1, 3, 2, 4, 3, 1},
               .noteSeconds = 0.38f,
               .bellVolume = 0.07f};
  return Compose(s);
}

// A loping I - bVII - IV - I in D on a soft reed: a dusty ranch.
AudioClip ComposeMusicRanch() {
  MusicStyle s{.chords = {{38, {62, 66, 69, 74, 78}},
                          {36, {60, 64, 67, 72, 76}},
                          {43, {55, 59, 62, 67, 71}},
                          {38, {62, 66, 69, 74, 78}}},
               .eighth = 0.24f,
               .voice = Waveform::Square,
               .pattern = {0, 2, 3, 2, 1, 2, 3, 2},
               .noteSeconds = 0.3f,
               .noteVolume = 0.11f,
               .bellVolume = 0.03f};
  return Compose(s);
}

// A slow vi - IV - I - V in C on sines: a pond at dusk.
AudioClip ComposeMusicDusk() {
  MusicStyle s{.chords = {{45, {57, 60, 64, 69, 72}},
                          {41, {53, 57, 60, 65, 69}},
                          {36, {60, 64, 67, 72, 76}},
                          {43, {55, 59, 62, 67, 71}}},
               .eighth = 0.32f,
               .voice = Waveform::Sine,
               .pattern = {0, 1, 2, 4, 3, 2, 1, 2},
               .noteSeconds = 0.6f,
               .noteVolume = 0.2f,
               .bellVolume = 0.04f};
  return Compose(s);
}

// A dark i - VI - iv - V in D minor: a graveyard at night.
AudioClip ComposeMusicNight() {
  MusicStyle s{.chords = {{38, {62, 65, 69, 74, 77}},
                          {34, {58, 62, 65, 70, 74}},
                          {43, {55, 58, 62, 67, 70}},
                          {45, {57, 61, 64, 69, 73}}},
               .eighth = 0.3f,
               .voice = Waveform::Triangle,
               .pattern = {0, 2, 1, 2, 3, 2, 1, 2},
               .noteSeconds = 0.55f,
               .noteVolume = 0.16f,
               .bellVolume = 0.02f,
               .bassVolume = 0.3f};
  return Compose(s);
}

}  // namespace zw::audio_presets
