/*
 * Reads animation clips from JSON and samples their keys at a given time. Reading goes down from
 * clip to tracks to keys, and each level puts its own place in front of an error, so a message
 * names the clip, the track and the key. A track holds only the path of its part at first; a fixup
 * queued per track finds the object later. Sampling relies on keys sorted by time, which the
 * reader enforces and clips built in code must keep themselves.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

#include "engine/game_object.h"

namespace zw {

namespace {

template <class V>
float LastTime(const std::vector<std::pair<float, V>>& keys) {
  // Sorted keys make the last one the latest; a list without keys counts as ending at 0.
  return keys.empty() ? 0.0f : keys.back().first;
}

// The segment of sorted keys around t and the blend factor within it.
template <class V>
size_t Segment(const std::vector<std::pair<float, V>>& keys, float t, float& blend) {
  // The list must not be empty. With keys at 0, 1 and 3 and t = 2, the loop passes the first
  // segment, stops at the second and returns 1 with blend (2 - 1) / (3 - 1) = 0.5.
  blend = 0;
  if (t <= keys.front().first) return 0;
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const float t0 = keys[i].first, t1 = keys[i + 1].first;
    // The strict comparison makes equal times a jump: with keys at 0, 1, 1 and 2, t = 1 lands on
    // the second key at 1.
    if (t < t1) {
      blend = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0f;
      return i;
    }
  }
  // Past the end the last index comes back, which SampleKeys takes as a pose to hold since no key
  // follows it.
  return keys.size() - 1;
}

// Returns false so that a caller can both return it and use it at the end of a condition.
bool Fail(FieldContext& c, const std::string& what) {
  c.error = what;
  return false;
}

// Appends one key's values to up to three separate lists, one each for position, rotation and
// scale. The time is read in a first pass because the values need it wherever it stands in the
// object.
bool ReadKey(const Json& k, AnimationTrack& track, FieldContext& c) {
  if (!k.is_object() || !k.contains("time")) return Fail(c, "a key needs a \"time\"");
  float time = 0;
  for (auto it = k.begin(); it != k.end(); ++it) {
    const std::string& name = it.key();
    bool ok = true;
    if (name == "time") {
      ok = FieldTraits<float>::Read(it.value(), time, c) && (time >= 0 || Fail(c, "must not be negative"));
    } else if (name != "position" && name != "rotation" && name != "scale") {
      return Fail(c, "unknown key '" + name + "'");
    }
    if (!ok) return Fail(c, name + ": " + c.error);
  }
  // Equal times pass, which allows jumps. Each list is checked against its own last key only, so a
  // rotation at 1 may follow a position at 2.
  auto later = [&](float last) { return time >= last; };
  if (k.contains("position")) {
    Vec3 p;
    if (!FieldTraits<Vec3>::Read(k["position"], p, c)) return Fail(c, "position: " + c.error);
    if (!track.positions.empty() && !later(track.positions.back().first)) return Fail(c, "keys must be in time order");
    track.positions.emplace_back(time, p);
  }
  if (k.contains("rotation")) {
    Quat q;
    if (!FieldTraits<Quat>::Read(k["rotation"], q, c)) return Fail(c, "rotation: " + c.error);
    if (!track.rotations.empty() && !later(track.rotations.back().first)) return Fail(c, "keys must be in time order");
    track.rotations.emplace_back(time, q);
  }
  if (k.contains("scale")) {
    Vec3 s;
    if (!FieldTraits<Vec3>::Read(k["scale"], s, c)) return Fail(c, "scale: " + c.error);
    if (!track.scales.empty() && !later(track.scales.back().first)) return Fail(c, "keys must be in time order");
    track.scales.emplace_back(time, s);
  }
  return true;
}

// An unknown key is an error, so a misspelt one is reported and not silently skipped. An empty
// list of keys is refused too.
bool ReadTrack(const Json& t, AnimationTrack& track, FieldContext& c) {
  if (!t.is_object()) return Fail(c, "expected an object with a part and keys");
  for (auto it = t.begin(); it != t.end(); ++it)
    if (it.key() != "part" && it.key() != "keys") return Fail(c, "unknown key '" + it.key() + "'");
  if (!t.contains("part") || !t["part"].is_string() || t["part"].get<std::string>().empty())
    return Fail(c, "part: expected the path of a part");
  track.part = t["part"].get<std::string>();
  if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
    return Fail(c, "keys: expected a list of keys");
  for (size_t i = 0; i < t["keys"].size(); ++i)
    if (!ReadKey(t["keys"][i], track, c)) return Fail(c, "keys[" + std::to_string(i) + "]: " + c.error);
  return true;
}

}  // namespace

float AnimationTrack::LastKeyTime() const {
  return std::max({LastTime(positions), LastTime(rotations), LastTime(scales)});
}

// A length above 0 wins even when keys lie beyond it. Otherwise the latest key counts: tracks
// ending at 1.5 and 2 give 2, and no tracks give 0.
float AnimationClip::Duration() const {
  if (length > 0) return length;
  float d = 0;
  for (auto& t : tracks) d = std::max(d, t.LastKeyTime());
  return d;
}

// Needs at least one key; the animator checks this before it calls.
Vec3 SampleKeys(const std::vector<std::pair<float, Vec3>>& keys, float t) {
  float blend = 0;
  const size_t i = Segment(keys, t, blend);
  if (i + 1 >= keys.size()) return keys[i].second;
  return glm::mix(keys[i].second, keys[i + 1].second, blend);
}

Quat SampleKeys(const std::vector<std::pair<float, Quat>>& keys, float t) {
  float blend = 0;
  const size_t i = Segment(keys, t, blend);
  if (i + 1 >= keys.size()) return keys[i].second;
  // Normalized so that rounding in the blend cannot leave a rotation that is not of unit length.
  return glm::normalize(glm::slerp(keys[i].second, keys[i + 1].second, blend));
}

bool FieldTraits<AnimationClip>::Read(const Json& j, AnimationClip& v, FieldContext& c) {
  if (!j.is_object()) return Fail(c, "expected a clip object");
  // Starts from the defaults, so fields absent from the JSON do not keep older values and
  // conditions do not pile up on a second read.
  v = AnimationClip{};
  // Read ahead of the loop because every later error message carries the name.
  if (j.contains("name") && !FieldTraits<std::string>::Read(j["name"], v.name, c)) return Fail(c, "name: " + c.error);
  const std::string label = "clip '" + v.name + "'";
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& val = it.value();
    bool ok = true;
    if (k == "name") {
      continue;
    } else if (k == "loop") {
      ok = FieldTraits<bool>::Read(val, v.loop, c);
    } else if (k == "length") {
      ok = FieldTraits<float>::Read(val, v.length, c) && (v.length >= 0 || Fail(c, "must not be negative"));
    } else if (k == "speed") {
      ok = FieldTraits<float>::Read(val, v.speed, c);
    } else if (k == "when") {
      if (!val.is_object()) {
        ok = Fail(c, "expected an object of parameter values");
      } else {
        for (auto w = val.begin(); ok && w != val.end(); ++w) {
          AnimationCondition cond{w.key(), 0};
          ok = FieldTraits<int>::Read(w.value(), cond.value, c);
          if (ok) v.when.push_back(cond);
          else c.error = w.key() + ": " + c.error;
        }
      }
    } else if (k == "tracks") {
      if (!val.is_array()) {
        ok = Fail(c, "expected a list of tracks");
      } else {
        v.tracks.resize(val.size());
        for (size_t i = 0; ok && i < val.size(); ++i) {
          ok = ReadTrack(val[i], v.tracks[i], c);
          if (!ok) c.error = "[" + std::to_string(i) + "]: " + c.error;
        }
      }
    } else {
      ok = Fail(c, "unknown key '" + k + "'");
    }
    if (!ok) return Fail(c, label + ": " + k + ": " + c.error);
  }
  // Parts are looked up below the animated object once every object exists.
  GameObject* self = c.self;
  for (auto& track : v.tracks) {
    // The fixup keeps this pointer, so the tracks must stay in place until the fixups have run.
    // The label is captured by value because it is gone by then.
    AnimationTrack* t = &track;
    c.fixups.push_back([t, self, label](FieldContext& ctx) {
      GameObject* part = ctx.resolve ? ctx.resolve("./" + t->part, self) : nullptr;
      if (!part) {
        ctx.error = label + " names a missing part '" + t->part + "'";
        return false;
      }
      t->target = part;
      return true;
    });
  }
  return true;
}

void FieldTraits<AnimationClip>::Copy(AnimationClip& d, const AnimationClip& s, const CloneMap& m) {
  // The plain copy still points at the original's parts; remapping turns those inside the cloned
  // subtree into the copies.
  d = s;
  for (size_t i = 0; i < d.tracks.size(); ++i) d.tracks[i].target = m.Remap(s.tracks[i].target);
}

}  // namespace zw
