#pragma once
// Scene files: assets/scenes/<name>.json (JSON with comments).
//
//   { "objects": [ {
//       "name": "Ball", "tag": "Item", "layer": 0, "active": true,
//       "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//       "components": [ { "type": "Spinner", "enabled": true, "speed": 45,
//                         "target": "Level_1/HitTarget" } ],
//       "children": [ ... ],
//       "template": "ball"          // assets/templates/ball.json as the base;
//     } ] }                        // keys here override it (components merge
//                                  // by type, in order; children are appended)
//
// Object references are paths of names from the scene roots ("A/B"), "." for
// the object itself, "./C" below it and "../D" beside it. Component references
// add ":TypeName" when the field's type is not enough.
// A bad file fails as a whole with one message "<file>: <object path>: <field>: <problem>".
//
// Limits: objects nest at most kMaxSceneDepth levels (templates' children
// count); a file's JSON nests at most kMaxSceneJsonDepth levels; one load
// builds at most kMaxSceneObjects objects; a scene or template file holds
// at most kMaxSceneFileBytes (engine/file_read.h) and must be a regular
// file. A component may allow only so many of itself in one load
// (kMaxPerScene) and bound its fields (FieldBuilder::Range, MaxLength).
// A template that contains itself, directly or through other templates, is
// refused with the chain of names. Long paths in messages keep their first
// two steps and their last: "objects[0].children[0]…(250 more)…children[0]".
#include <memory>
#include <string>

namespace zw {

inline constexpr int kMaxSceneDepth = 64;
inline constexpr int kMaxSceneJsonDepth = 256;
inline constexpr int kMaxSceneObjects = 100000;

struct SceneLoadResult {
  bool ok = false;
  std::string error;  // empty when ok
  explicit operator bool() const { return ok; }
};

// An asynchronous scene load. progress runs from 0 to 1; 0.9 means ready to
// replace the current scene, 1 means done.
class SceneLoadOp {
 public:
  const std::string& sceneName() const { return name_; }
  float progress() const { return progress_; }
  bool done() const { return done_; }
  bool failed() const { return done_ && !result_.ok; }
  const SceneLoadResult& result() const { return result_; }

 private:
  friend class World;
  std::string name_;
  float progress_ = 0;
  bool done_ = false;
  int step_ = 0;
  SceneLoadResult result_;
  struct Staged;
  std::shared_ptr<Staged> staged_;
};

}  // namespace zw
