#pragma once
// A sound player on a scene object. Scene fields:
//   "clip"        preset name ("click", "whoosh", "hit", "miss", "thud",
//                 "wind", "music", and the scenes' tunes "music-sunny",
//                 "music-ranch", "music-dusk", "music-night"); "" for none
//   "volume"      0..1 (clamped), default 1
//   "loop"        repeat until stopped, default false
//   "playOnStart" play when the component starts, default false
//   "isMusic"     belongs to the music volume group instead of the sound one
//
// The sound pauses while the object is inactive (or the component disabled)
// and resumes on reactivation; destroying the source stops it. The game's
// time scale does not pause it.
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/component.h"
#include "engine/registry.h"

namespace zw {

// A clip field: a preset name in scene files, or a clip set from code.
struct AudioClipRef {
  std::string name;
  std::shared_ptr<const AudioClip> clip;  // resolved from name on first use
};

template <> struct FieldTraits<AudioClipRef> {
  static constexpr const char* kind = "sound";
  static bool Read(const Json& j, AudioClipRef& v, FieldContext& c);
  static void Copy(AudioClipRef& d, const AudioClipRef& s, const CloneMap&) { d = s; }
};

class AudioSource : public Component {
 public:
  // Starts the clip from its beginning (restarting it when already playing).
  // Does nothing while the source is inactive, or without a clip.
  void Play();
  void Stop();
  // True while the clip is sounding; false while paused by deactivation.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }

  // A preset by name (unknown names leave the source without a clip, with a warning).
  void SetClip(const std::string& presetName);
  void SetClip(std::shared_ptr<const AudioClip> clip);
  const std::string& clipName() const { return clip_.name; }
  // The clip, resolved from its preset name when needed (nullptr when none).
  std::shared_ptr<const AudioClip> clip();

  float volume() const { return volume_; }
  void SetVolume(float volume);  // applies at once to a playing sound
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }  // takes effect at the next Play
  bool playOnStart() const { return playOnStart_; }
  void SetPlayOnStart(bool play) { playOnStart_ = play; }
  bool isMusic() const { return isMusic_; }
  void SetMusic(bool music);  // moves a playing sound to the other volume group

  // The mixer channel in use, or -1 (none, or running silent).
  int channel() const { return channel_; }
  // A loop running silent (the device was not open yet) starts sounding.
  void SoundIfWaiting();

  void Awake() override;
  void Start() override;
  void Preload() override;  // a preset tune is composed before its scene shows
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  static void Reflect(FieldBuilder<AudioSource>& f) {
    f.Field("clip", &AudioSource::clip_)
        .Field("volume", &AudioSource::volume_)
        .Field("loop", &AudioSource::loop_)
        .Field("playOnStart", &AudioSource::playOnStart_)
        .Field("isMusic", &AudioSource::isMusic_);
  }

 private:
  void StopPlayback();

  AudioClipRef clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool playOnStart_ = false;
  bool isMusic_ = false;

  int channel_ = -1;
  bool paused_ = false;
  // Without a sound device playback is only timed, so isPlaying still
  // follows the clip's length.
  bool timed_ = false;
  float timedRemaining_ = 0;
  bool warnedNoClip_ = false;
};

}  // namespace zw
