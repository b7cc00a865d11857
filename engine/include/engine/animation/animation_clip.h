#pragma once
// Animation clips for figures made of parts: keyframed local positions,
// rotations and scales of child objects of the animated object.
//
//   { "name": "walk", "when": { "State": 1 }, "loop": true, "length": 1.0,
//     "tracks": [
//       { "part": "Body/LegL", "keys": [
//           { "time": 0,   "rotation": [25, 0, 0] },
//           { "time": 0.5, "rotation": [-25, 0, 0] },
//           { "time": 1.0, "rotation": [25, 0, 0] } ] } ] }
//
// "part" is a path of names below the animated object. A key sets any of
// "position", "rotation" (Euler degrees) and "scale"; between keys a channel
// is interpolated linearly (rotations along the shorter arc), and a channel
// that no key of a track sets is left at the part's rest pose. "when" lists
// the integer parameters the clip needs; "length" defaults to the last key's
// time. A part that does not exist fails the scene load.
#include <string>
#include <utility>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace zw {

class GameObject;

struct AnimationTrack {
  std::string part;
  Handle<GameObject> target;  // resolved from part
  std::vector<std::pair<float, Vec3>> positions;
  std::vector<std::pair<float, Quat>> rotations;
  std::vector<std::pair<float, Vec3>> scales;
  float LastKeyTime() const;
};

struct AnimationCondition {
  std::string parameter;
  int value = 0;
};

struct AnimationClip {
  std::string name;
  std::vector<AnimationCondition> when;
  bool loop = true;
  float length = 0;  // seconds; 0: the last key's time
  float speed = 1;   // playback rate
  std::vector<AnimationTrack> tracks;
  float Duration() const;
};

// Channel sampling: the value at time t of keys sorted by time (clamped at
// both ends); the keys must not be empty.
Vec3 SampleKeys(const std::vector<std::pair<float, Vec3>>& keys, float t);
Quat SampleKeys(const std::vector<std::pair<float, Quat>>& keys, float t);

template <>
struct FieldTraits<AnimationClip> {
  static constexpr const char* kind = "animation clip";
  static bool Read(const Json& j, AnimationClip& v, FieldContext& c);
  static void Copy(AnimationClip& d, const AnimationClip& s, const CloneMap& m);
};

}  // namespace zw
