// Bend and twist modifiers on known meshes: where the vertices go, that the
// normals stay at right angles to the deformed surface, the order of several
// modifiers, and that the mesh is rebuilt only when a setting changes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/deform/bend_modifier.h"
#include "engine/deform/twist_modifier.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/mesh_filter.h"
#include "engine/world.h"

namespace {

constexpr float kPi = 3.14159265f;

// A column of unit height from y 0 to 1, cut into many slices.
zw::MeshData Column(int slices = 40) {
  zw::MeshData column;
  for (int i = 0; i < slices; ++i) {
    zw::MeshData slice = zw::MakeBox({0.1f, 1.0f / slices, 0.1f});
    column.Append(slice, glm::translate(zw::Mat4(1), zw::Vec3(0, (i + 0.5f) / slices, 0)));
  }
  return column;
}

class ModifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zw::EngineDef cfg;
    cfg.headless = true;
    cfg.fixedDt = 1 / 60.f;
    cfg.createModules = false;
    engine_ = std::make_unique<zw::Engine>(cfg);
    zw::ObjectDef def;
    def.name = "Reed";
    def.active = false;
    object_ = engine_->world().CreateObject(def);
    filter_ = object_->AddComponent<zw::MeshFilter>();
    filter_->SetMesh(Column());
    base_ = filter_->mesh();
  }
  void Frame() { engine_->RunFrame(); }
  const zw::MeshData& Mesh() { return filter_->mesh(); }

  // The index of the base vertex nearest a point (with a normal close to n).
  size_t Vertex(zw::Vec3 p, zw::Vec3 n) const {
    size_t best = 0;
    float bestD = 1e9f;
    for (size_t i = 0; i < base_.positions.size(); ++i) {
      if (glm::dot(base_.normals[i], n) < 0.99f) continue;
      const float d = glm::length(base_.positions[i] - p);
      if (d < bestD) { bestD = d; best = i; }
    }
    return best;
  }

  std::unique_ptr<zw::Engine> engine_;
  zw::GameObject* object_ = nullptr;
  zw::MeshFilter* filter_ = nullptr;
  zw::MeshData base_;
};

void ExpectNear(zw::Vec3 a, zw::Vec3 b, float eps = 2e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(ModifierTest, BendCurlsTheBoundedPartIntoAnArcAndTheNormalsFollow) {
  auto* bend = object_->AddComponent<zw::BendModifier>();
  bend->angle = 90;
  bend->axis = zw::DeformAxis::Y;
  bend->lowerBound = 0;
  bend->upperBound = 0.5f;  // the upper half goes on straight
  object_->SetActive(true);
  Frame();

  const float r = 0.5f / (kPi / 2);
  // The top face's front-right corner, on the column's +z side: it ends up
  // level with the arc's end, pointing along +z like the top face's normal.
  const size_t top = Vertex({0.05f, 1, 0.05f}, {0, 1, 0});
  ExpectNear(Mesh().positions[top], {0.05f, r - 0.05f, r + 0.5f});
  ExpectNear(Mesh().normals[top], {0, 0, 1});
  // Halfway up the arc the back face (normal -z) tilts by 45 degrees.
  const size_t mid = Vertex({0.05f, 0.25f, -0.05f}, {0, 0, -1});
  const float phi = kPi / 4, out = r + 0.05f;
  ExpectNear(Mesh().positions[mid], {0.05f, out * std::sin(phi), r - out * std::cos(phi)});
  ExpectNear(Mesh().normals[mid], {0, std::sin(phi), -std::cos(phi)});
  // Below the bend nothing moves.
  const size_t foot = Vertex({0.05f, 0, 0.05f}, {0, -1, 0});
  ExpectNear(Mesh().positions[foot], base_.positions[foot], 1e-5f);
}

TEST_F(ModifierTest, TwistTurnsEachHeightByItsShareOfTheAngle) {
  auto* twist = object_->AddComponent<zw::TwistModifier>();
  twist->angle = 90;
  object_->SetActive(true);
  Frame();
  // The right face (normal +x) at the top turns a quarter round. Its normal
  // turns with it and leans against the twist: the surface's upward tangent
  // gains the sideways speed of the turning, k = 90 degrees per unit height.
  const size_t top = Vertex({0.05f, 1, 0.05f}, {1, 0, 0});
  const zw::Vec3 y(0, 1, 0);
  const zw::Quat quarter = glm::angleAxis(kPi / 2, y);
  const zw::Vec3 p = quarter * base_.positions[top];
  ExpectNear(Mesh().positions[top], p);
  const zw::Vec3 up = quarter * y + (kPi / 2) * glm::cross(y, p);
  const zw::Vec3 across = quarter * zw::Vec3(0, 0, 1);
  ExpectNear(Mesh().normals[top], glm::normalize(glm::cross(up, across)), 1e-3f);
  const size_t foot = Vertex({0.05f, 0, 0.05f}, {1, 0, 0});
  ExpectNear(Mesh().positions[foot], base_.positions[foot], 1e-5f);
  for (const zw::Vec3& n : Mesh().normals) EXPECT_NEAR(glm::length(n), 1, 1e-4f);
}

TEST_F(ModifierTest, ModifiersApplyInOrderAndOnlyWhenASettingChanges) {
  auto* bend = object_->AddComponent<zw::BendModifier>();
  auto* twist = object_->AddComponent<zw::TwistModifier>();
  bend->angle = 60;
  twist->angle = 120;
  object_->SetActive(true);
  Frame();
  EXPECT_EQ(bend->rebuildCount() + twist->rebuildCount(), 1);

  // The same as bending the base and then twisting the result.
  zw::MeshData expected = base_;
  twist->Prepare(expected);
  for (zw::Vec3& p : expected.positions) p = bend->Deform(p);
  twist->Prepare(expected);
  for (zw::Vec3& p : expected.positions) p = twist->Deform(p);
  for (size_t i = 0; i < expected.positions.size(); i += 7) ExpectNear(Mesh().positions[i], expected.positions[i], 1e-5f);

  const uint64_t version = filter_->meshVersion();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(filter_->meshVersion(), version);
  EXPECT_EQ(bend->rebuildCount() + twist->rebuildCount(), 1);

  bend->angle = 0;
  Frame();
  EXPECT_EQ(bend->rebuildCount() + twist->rebuildCount(), 2);

  // Switched off, each drops out; with none left the original mesh is back.
  twist->SetEnabled(false);
  Frame();
  bend->SetEnabled(false);
  Frame();
  for (size_t i = 0; i < base_.positions.size(); ++i) {
    EXPECT_EQ(Mesh().positions[i], base_.positions[i]);
    EXPECT_EQ(Mesh().normals[i], base_.normals[i]);
  }
}

}  // namespace
