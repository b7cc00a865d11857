#pragma once
// The audio module: the sound device (SDL_mixer), the volume controls and
// the sound channels that AudioSource components play on.
//
// Volumes, each 0..1 (values outside are clamped, NaN reads as 0):
//   master   scales everything heard (the listener's volume);
//   music    scales sources marked isMusic;
//   sound    scales every other source;
//   uiClick  scales the interface click (PlayUiClick), on top of master.
// A channel plays at source volume x group volume x master.
//
// Headless runs use SDL's "dummy" driver unless SDL_AUDIODRIVER names
// another. When the device cannot be opened the module falls back to the
// dummy driver, and when even that fails it logs one warning and runs
// silent: every call then does nothing (sources still report playing for
// their clip's length, so game logic behaves the same).
//
// Sounds are not paused by the game's time scale: at time scale 0 effects
// and interface clicks keep playing. Sources pause with their object's
// deactivation instead.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/module.h"

struct Mix_Chunk;

struct SDL_Thread;

namespace zw {

class AudioClip;
class AudioSource;

struct AudioDef {
  bool headless = true;
  // SDL audio driver to use; empty: "dummy" when headless (unless the
  // SDL_AUDIODRIVER variable is set), otherwise SDL's choice.
  std::string driver;
  bool fallbackToDummy = true;  // retry with the dummy driver when the device fails
  int frequency = 44100;
  int mixChannels = 32;   // sounds that can play at once
  int bufferFrames = 1024;
  // Opens the device on a worker thread once the first frame has been
  // drawn, instead of at once, so probing a sound system (about 0.1 s of
  // ALSA) neither holds back the first picture nor stalls a frame (windowed
  // runs); sounds started before it is open run silent, looping ones
  // (music) go on sounding once it is.
  bool openAfterFirstFrame = false;
};

class Audio : public EngineModule {
 public:
  explicit Audio(const AudioDef& def = {});
  ~Audio() override;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  const char* name() const override { return "audio"; }
  void BeginFrame() override;
  void EndFrame() override;

  // The newest live audio module, or nullptr.
  static Audio* Current();

  // False when running silent.
  bool deviceOpen() const { return open_; }
  // True until a device opened after the first frame has been tried.
  bool devicePending() const { return pendingOpen_; }
  // SDL's name of the driver in use ("" when silent).
  const std::string& driverName() const { return driver_; }
  int channelCount() const { return static_cast<int>(channels_.size()); }

  void SetMasterVolume(float volume);
  float masterVolume() const { return master_; }
  void SetMusicVolume(float volume);
  float musicVolume() const { return music_; }
  void SetSoundVolume(float volume);
  float soundVolume() const { return sound_; }
  void SetUiClickVolume(float volume);
  float uiClickVolume() const { return uiClick_; }
  // Plays the "click" preset at the interface click volume.
  void PlayUiClick();

  // The 0..1 volume a source plays at now (source x group x master).
  float EffectiveVolume(const AudioSource& source) const;

  // ---- capture: a render of what the channels play, for tests and
  // benchmarks. While capturing, every EndFrame mixes the frame's unscaled
  // time of each sounding channel into one mono buffer at the device's rate,
  // following the channels the device plays: their clips, loops, pauses and
  // volumes (source x group x master). A sound started during frame F begins
  // at the sample where frame F begins. Needs an open device (the dummy
  // driver will do); without one nothing is captured.
  void StartCapture(float reserveSeconds = 0);
  void StopCapture() { capturing_ = false; }
  bool capturing() const { return capturing_; }
  const std::vector<float>& captured() const { return captured_; }
  int captureRate() const { return deviceFrequency_ > 0 ? deviceFrequency_ : def_.frequency; }
  // Mixes `frames` samples of what plays now into out (added to it), and
  // moves the channels on by as much: what capture does each frame.
  void MixInto(float* out, int frames);

  static float Clamp01(float v) { return v >= 0 ? (v <= 1 ? v : 1) : 0; }

 private:
  friend class AudioSource;
  struct ChannelUse {
    Handle<AudioSource> source;  // empty for interface clicks
    bool ui = false;
  };
  struct ChunkEntry {
    std::vector<unsigned char> pcm;  // in the device's format; the chunk points here
    Mix_Chunk* chunk = nullptr;
  };

  bool Open(const char* driverOverride, std::string& error);
  void OpenDevice();
  // The part of opening that may take its time, without logging: on the
  // worker thread, or at once. Fills openError_ and openWarning_.
  bool OpenDriver();
  // Logs the outcome and sets up the channels (main thread).
  void FinishOpening(bool ok);
  // Channel calls for AudioSource; each checks that the channel is still the source's.
  int PlayClip(const std::shared_ptr<const AudioClip>& clip, bool loop, AudioSource* source);
  bool Owns(int channel, const AudioSource* source) const;
  bool IsChannelPlaying(int channel, const AudioSource* source) const;
  void StopChannel(int channel, const AudioSource* source);
  void PauseChannel(int channel, const AudioSource* source);
  void ResumeChannel(int channel, const AudioSource* source);
  void ApplyVolume(int channel);
  float ChannelVolume(int channel) const;
  void ApplyAllVolumes();
  int FreeChannel() const;
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
  void ReleaseUnusedChunks();
  bool ChunkPlaying(const Mix_Chunk* chunk) const;

  AudioDef def_;
  bool open_ = false;
  bool pendingOpen_ = false;
  // Opening the device while frames go on: an SDL thread, which frees the
  // SDL state it keeps per thread (its error text) when it ends.
  SDL_Thread* opener_ = nullptr;
  std::atomic<bool> openerDone_{false};
  bool openerOk_ = false;
  std::string openError_, openWarning_;
  bool ownsSdlAudio_ = false;
  bool busyWarned_ = false;
  std::string driver_;
  int deviceFrequency_ = 0;
  unsigned short deviceFormat_ = 0;
  int deviceChannels_ = 0;
  float master_ = 1, music_ = 1, sound_ = 1, uiClick_ = 1;
  std::vector<ChannelUse> channels_;
  // What each channel plays, for capture: followed on the main thread.
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // in clip samples
    bool loop = false;
    bool paused = false;
  };
  std::vector<Voice> voices_;
  bool capturing_ = false;
  std::vector<float> captured_;
  double captureCarry_ = 0;  // fraction of a sample left over from the last frame
  std::map<std::weak_ptr<const AudioClip>, ChunkEntry, std::owner_less<>> chunks_;
  Audio* previous_ = nullptr;
};

}  // namespace zw
