#pragma once
// Position, rotation and scale of a scene object, local to its parent.
// World values are computed through the parent chain on demand.
// Axes: x right, y up, z forward (a left-handed frame, as in most game
// editors); a camera looks along its forward (+z), lights shine along theirs.
#include <cstdint>

#include "engine/math.h"

namespace zw {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    ++version_;
  }
  void SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    ++version_;
  }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    ++version_;
  }
  Vec3 localEulerAngles() const;
  void SetLocalEulerAngles(Vec3 deg);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(Vec3 worldPosition);
  void SetRotation(Quat worldRotation);
  Vec3 eulerAngles() const;
  void SetEulerAngles(Vec3 deg);

  Vec3 forward() const;  // world +z of this object
  Vec3 up() const;       // world +y
  Vec3 right() const;    // world +x

  // Turns so that forward points at the target, keeping up as close to worldUp as possible.
  void LookAt(Vec3 target, Vec3 worldUp = kUp);
  // Rotates about a world axis through a world point, by degrees.
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  // Rotates by Euler degrees in local axes (or world axes when world is true).
  void Rotate(Vec3 eulerDeg, bool world = false);
  void Translate(Vec3 delta, bool world = true);

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const;
  Vec3 InverseTransformDirection(Vec3 world) const;

  GameObject& gameObject() const { return owner_; }

  // Grows with every write of the local position, rotation or scale (even of
  // the same value). While it stays the same, so do the local values; for a
  // root object that means its world pose and scale too, so a system that
  // watches roots can skip reading them again.
  uint64_t localVersion() const { return version_; }

 private:
  uint64_t version_ = 0;  // first: next to the owner's parent pointer
  GameObject& owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace zw
