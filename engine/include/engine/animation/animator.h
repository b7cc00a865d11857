#pragma once
// Animator: plays animation clips on the parts of a figure (child objects of
// its object), picked by named integer parameters.
//
//   { "type": "Animator", "crossFade": 0.25, "clips": [ <clips, see animation_clip.h> ] }
//
// Each frame the first clip whose "when" conditions all hold plays; when that
// changes, the new clip starts from its beginning and the figure fades from
// the pose it had into the new clip over crossFade seconds. Clips advance
// with the scaled frame time, so a paused game holds the figure still; the
// fade runs on real frame time, so a clip chosen while the game is paused
// still shows (frozen at its first frame). With no matching clip the figure
// keeps its pose. Channels a clip does not animate return to the rest pose
// the parts had when the animator started.
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {

class Animator : public Component {
 public:
  float crossFade = 0.25f;  // seconds of real time
  std::vector<AnimationClip> clips;

  // Named integer parameters; an unknown name reads 0.
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;

  // The clip playing (-1 for none), its time and how far the fade into it is (0..1).
  int currentClip() const { return current_; }
  const std::string& currentClipName() const;
  float clipTime() const { return clipTime_; }
  float fadeWeight() const { return fading_ ? fade_ : 1.0f; }

  // Poses the parts as a clip does at a time (no fade), for previews and tests.
  void SampleClip(int clip, float time);

  void Start() override;
  void LateUpdate() override;

  static void Reflect(FieldBuilder<Animator>& f);

 private:
  struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
  };
  struct Binding {
    Handle<GameObject> part;
    Pose rest, from, target;
  };
  int Choose() const;
  int BindingOf(GameObject* part);
  void Bind();
  void EvaluateTarget(int clip, float time);
  void Apply(float fadeWeight);

  std::vector<std::pair<std::string, int>> parameters_;
  std::vector<Binding> bindings_;
  std::vector<std::vector<int>> trackBinding_;  // per clip, per track: binding index or -1
  int current_ = -1;
  float clipTime_ = 0;
  float fade_ = 1;
  bool fading_ = false;
  bool bound_ = false;
  bool poseDirty_ = true;
};

}  // namespace zw
