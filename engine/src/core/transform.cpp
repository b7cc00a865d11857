/*
 * Stores a pose relative to the parent and derives world values by walking up the parent chain on
 * each call, without caching them here. World setters do the reverse: they convert the value
 * through the parent's current pose, store the local result and raise version_. The parent comes
 * from the owning GameObject.
 */
#include "engine/transform.h"

#include "engine/game_object.h"

namespace zw {

namespace {
const Transform* ParentTransform(const GameObject& o) {
  return o.parent() ? &o.parent()->transform() : nullptr;
}
}  // namespace

Vec3 Transform::localEulerAngles() const { return EulerDegFromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(Vec3 deg) {
  localRotation_ = QuatFromEulerDeg(deg);
  ++version_;
}

Mat4 Transform::localToWorldMatrix() const {
  // Read from right to left: a point is scaled, then rotated, then moved, and only then passed on
  // to the parent's matrix.
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  const Transform* p = ParentTransform(owner_);
  return p ? p->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
  const Transform* p = ParentTransform(owner_);
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  const Transform* p = ParentTransform(owner_);
  return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

// A plain per-axis product that ignores rotations between the levels, so it is only approximate
// under a rotated, unevenly scaled parent.
Vec3 Transform::lossyScale() const {
  const Transform* p = ParentTransform(owner_);
  return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vec3 world) {
  const Transform* p = ParentTransform(owner_);
  // This inverts the parent's world matrix, so no ancestor may have a zero scale on any axis.
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
  ++version_;
}

void Transform::SetRotation(Quat world) {
  const Transform* p = ParentTransform(owner_);
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
  ++version_;
}

Vec3 Transform::eulerAngles() const { return EulerDegFromQuat(rotation()); }
void Transform::SetEulerAngles(Vec3 deg) { SetRotation(QuatFromEulerDeg(deg)); }

Vec3 Transform::forward() const { return glm::normalize(rotation() * kForward); }
Vec3 Transform::up() const { return glm::normalize(rotation() * kUp); }
Vec3 Transform::right() const { return glm::normalize(rotation() * kRight); }

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  Vec3 up = worldUp;
  // Within about 0.8 degrees of parallel, dir and up have a cross product too short to give a
  // steady sideways axis, so another up is used.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vec3(0, 0, 1);
  // glm::quatLookAtLH gives a rotation whose +z points along dir.
  SetRotation(glm::quatLookAtLH(dir, up));
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  if (glm::length(axis) < 1e-9f) return;
  Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // With point (1,0,0), position (2,0,0) and 90 degrees about z, the offset (1,0,0) turns to
  // (0,1,0) and the result is (1,1,0).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::Rotate(Vec3 eulerDeg, bool world) {
  Quat q = QuatFromEulerDeg(eulerDeg);
  // Multiplying on the left turns about the world axes, on the right about the object's own axes.
  if (world)
    SetRotation(q * rotation());
  else
    SetLocalRotation(localRotation_ * q);
}

void Transform::Translate(Vec3 delta, bool world) {
  SetPosition(position() + (world ? delta : rotation() * delta));
}

Vec3 Transform::TransformPoint(Vec3 local) const { return Vec3(localToWorldMatrix() * Vec4(local, 1.0f)); }
Vec3 Transform::InverseTransformPoint(Vec3 world) const { return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f)); }
// Uses the rotation alone, so a direction keeps its length whatever the scale and position.
Vec3 Transform::TransformDirection(Vec3 local) const { return rotation() * local; }
Vec3 Transform::InverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

}  // namespace zw
