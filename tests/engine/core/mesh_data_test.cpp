// Mesh generators and MeshFilter: well-formed meshes that wind outwards, and
// descriptions that rebuild, share and read from scene fields.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/mesh_data.h"
#include "engine/mesh_filter.h"
#include "engine/registry.h"

namespace zw::test {
namespace {

// Checks generated meshes against geometry that can be worked out by hand, and the sharing of
// built meshes between MeshFilter components. Shapes() pairs each generator with its expected
// bounds and a function giving a point behind the surface; ExpectWellFormed uses that point to
// tell outward triangles from inward ones. The MeshFilter tests change plain description fields
// and then compare mesh pointers and version numbers to see whether a mesh was shared, rebuilt or
// released. The last test feeds JSON to the same fields through the component registry.
struct ShapeCase {
  const char* name;
  std::function<MeshData()> make;
  // A point the surface faces away from (the centre, or the nearest point of
  // a torus's ring), for checking the winding.
  std::function<Vec3(Vec3)> inside;
  Vec3 boundsMin, boundsMax;
};

// Good for convex shapes around the origin, where every face looks away from the centre.
Vec3 Origin(Vec3) { return Vec3(0); }

// The plane is flat, so its inside point lies one unit below the surface point, which makes +y the
// outward side. The torus has ring radius 1, so flattening a point to y = 0 and normalizing gives
// the nearest ring point. Its outer bound is 1 + 0.25 = 1.25. The capsule's height of 3 includes
// its caps, hence 1.5 each way.
const std::vector<ShapeCase>& Shapes() {
  static const std::vector<ShapeCase> cases = {
      {"box", [] { return MakeBox({2, 3, 4}); }, Origin, {-1, -1.5f, -2}, {1, 1.5f, 2}},
      {"sphere", [] { return MakeSphere(0.5f, 16); }, Origin, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"cylinder", [] { return MakeCylinder(0.5f, 2, 12); }, Origin, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {"capsule", [] { return MakeCapsule(0.5f, 3, 16); }, Origin, {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
      {"cone", [] { return MakeCone(1, 2, 12); }, Origin, {-1, -1, -1}, {1, 1, 1}},
      {"plane", [] { return MakePlane({4, 2}, 3); }, [](Vec3 p) { return p - Vec3(0, 1, 0); }, {-2, 0, -1}, {2, 0, 1}},
      {"torus", [] { return MakeTorus(1, 0.25f, 16, 8); },
       [](Vec3 p) { return glm::normalize(Vec3(p.x, 0, p.z)); }, {-1.25f, -0.25f, -1.25f}, {1.25f, 0.25f, 1.25f}},
  };
  return cases;
}

// An ASSERT here leaves only this helper, and the calling test goes on. The size and index checks
// must come first, since the winding loop reads positions through the indices.
void ExpectWellFormed(const MeshData& m, const std::function<Vec3(Vec3)>& inside) {
  ASSERT_FALSE(m.empty());
  ASSERT_EQ(m.normals.size(), m.positions.size());
  ASSERT_EQ(m.uvs.size(), m.positions.size());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
  for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
  for (const Vec2& uv : m.uvs) {
    ASSERT_GE(uv.x, -1e-5f);
    ASSERT_LE(uv.x, 1 + 1e-5f);
  }
  int inward = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
    const Vec3 cross = glm::cross(b - a, c - a);
    const Vec3 centroid = (a + b + c) / 3.0f;
    // The cross product points to the side from which a, b, c run counter-clockwise. For the plane
    // the other vector is (0, 1, 0), so the cross product needs a positive y. Zero counts as a
    // failure too, which catches triangles without area.
    if (glm::dot(cross, centroid - inside(centroid)) <= 0) ++inward;
  }
  EXPECT_EQ(inward, 0) << "triangles wound inwards";
}

TEST(MeshData, ShapesAreWellFormedAndSized) {
  for (const ShapeCase& c : Shapes()) {
    SCOPED_TRACE(c.name);
    const MeshData m = c.make();
    ExpectWellFormed(m, c.inside);
    Vec3 lo, hi;
    m.Bounds(lo, hi);
    // The round shapes use segment counts divisible by four, so rim points fall on both the x and
    // z axes and the bounds reach the full radius. Ten segments would reach only about 0.951 of it
    // on one axis.
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lo[k], c.boundsMin[k], 1e-4f);
      EXPECT_NEAR(hi[k], c.boundsMax[k], 1e-4f);
    }
  }
}

TEST(MeshData, BadParametersStillGiveAValidMesh) {
  ExpectWellFormed(MakeSphere(0.5f, -3), Origin);
  ExpectWellFormed(MakeCylinder(0.5f, 1, 100000), Origin);
  // A height of 0.5 cannot hold two caps of radius 1, so the top ends at y = 1, the radius, and
  // not at half the height, 0.25.
  const MeshData capsule = MakeCapsule(1, 0.5f, 8);  // too short: becomes a sphere
  Vec3 lo, hi;
  capsule.Bounds(lo, hi);
  EXPECT_NEAR(hi.y, 1, 1e-4f);
}

TEST(MeshData, MergePlacesPartsAndKeepsWindingWhenMirrored) {
  const MeshData box = MakeBox({1, 1, 1});
  const Mat4 right = glm::translate(Mat4(1), Vec3(5, 0, 0));
  // The scale applies before the move, and its negative x turns every triangle inside out unless
  // the merge reverses the index order. The box then spans -5.5 to -4.5 in x, and its half height
  // of 0.5 doubles to 1.
  const Mat4 mirrored = glm::scale(glm::translate(Mat4(1), Vec3(-5, 0, 0)), Vec3(-1, 2, 1));
  const MeshData merged = Merge({{box, right}, {box, mirrored}});
  EXPECT_EQ(merged.vertexCount(), 2 * box.vertexCount());
  EXPECT_EQ(merged.triangleCount(), 2 * box.triangleCount());
  Vec3 lo, hi;
  merged.Bounds(lo, hi);
  EXPECT_NEAR(lo.x, -5.5f, 1e-5f);
  EXPECT_NEAR(hi.x, 5.5f, 1e-5f);
  EXPECT_NEAR(hi.y, 1.0f, 1e-5f);
  // The origin lies outside both boxes, so each triangle is measured from the centre of its own
  // box, picked by the sign of x.
  ExpectWellFormed(merged, [](Vec3 p) { return Vec3(p.x > 0 ? 5.0f : -5.0f, 0, 0); });
}

TEST(MeshFilter, BuildsSharesAndRebuildsFromItsDescription) {
  MeshFilter a, b;
  a.shape = b.shape = MeshShape::Sphere;
  a.radius = b.radius = 0.75f;
  EXPECT_EQ(a.sharedMesh(), b.sharedMesh());  // same description, one mesh
  const uint64_t v = a.meshVersion();
  Vec3 lo, hi;
  a.mesh().Bounds(lo, hi);
  EXPECT_NEAR(hi.x, 0.75f, 1e-4f);

  // A plain field write notifies nobody; the next call for the version or the mesh has to notice
  // that the description changed.
  a.radius = 2;
  EXPECT_NE(a.meshVersion(), v);
  a.mesh().Bounds(lo, hi);
  EXPECT_NEAR(hi.x, 2.0f, 1e-4f);
  EXPECT_NE(a.sharedMesh(), b.sharedMesh());

  // An edited mesh is the filter's own and moves the version on.
  const uint64_t before = b.meshVersion();
  // The filter must copy before it edits. c has the description that b had, so an edit made in the
  // shared mesh would show up in c as well.
  b.EditMesh().positions[0] += Vec3(0, 10, 0);
  EXPECT_TRUE(b.hasCustomMesh());
  EXPECT_GT(b.meshVersion(), before);
  MeshFilter c;
  c.shape = MeshShape::Sphere;
  c.radius = 0.75f;
  EXPECT_NE(c.mesh().positions[0], b.mesh().positions[0]);
}

// A built mesh stays after its last filter goes (an item spawned again finds
// it), until the world lets go of the meshes nobody uses.
TEST(MeshFilter, BuiltMeshesOutliveTheirLastFilterUntilReleased) {
  // A weak pointer watches the mesh without keeping it alive, so what the filters and the cache
  // hold alone decides when it expires.
  std::weak_ptr<const MeshData> built;
  {
    MeshFilter a;
    a.shape = MeshShape::Torus;
    a.radius = 0.61f;
    built = a.sharedMesh();
  }
  EXPECT_FALSE(built.expired());
  {
    MeshFilter again;
    again.shape = MeshShape::Torus;
    again.radius = 0.61f;
    EXPECT_EQ(again.sharedMesh(), built.lock());
    MeshFilter::ReleaseUnusedMeshes();
    EXPECT_FALSE(built.expired());  // still in use
  }
  // The earlier release had to spare the mesh because a filter still held it. Now that filter is
  // gone and the same call frees it.
  MeshFilter::ReleaseUnusedMeshes();
  EXPECT_TRUE(built.expired());
}

TEST(MeshFilter, PartsMergeIntoOneMesh) {
  MeshFilter f;
  MeshPart floor;
  floor.size = {2, 0.2f, 2};
  floor.position = {0, -1, 0};
  MeshPart wall;
  wall.shape = MeshShape::Cylinder;
  wall.radius = 0.1f;
  wall.height = 2;
  wall.position = {3, 0, 0};
  f.parts = {floor, wall};
  Vec3 lo, hi;
  f.mesh().Bounds(lo, hi);
  // The floor's lowest point is -1 - 0.1 = -1.1 and the wall's furthest is 3 + 0.1 = 3.1. The
  // vertex counts simply add up, as merging joins no vertices.
  EXPECT_NEAR(lo.y, -1.1f, 1e-4f);
  EXPECT_NEAR(hi.x, 3.1f, 1e-4f);
  EXPECT_EQ(f.mesh().vertexCount(), MakeBox(floor.size).vertexCount() + MakeShape(wall).vertexCount());
}

TEST(MeshFilter, TheCoarseMeshHalvesRoundShapesOnly) {
  MeshFilter sphere;
  sphere.shape = MeshShape::Sphere;
  sphere.segments = 16;
  MeshFilter fewer;
  fewer.shape = MeshShape::Sphere;
  fewer.segments = 8;
  // Half the segments: the mesh an 8-segment sphere has, shared with it.
  EXPECT_EQ(sphere.coarseMesh().get(), fewer.sharedMesh().get());
  // Few segments already, no round part, a mesh of one's own: the mesh itself.
  MeshFilter small, box, own;
  small.shape = MeshShape::Sphere;
  // Six segments are not cut to three: the coarse mesh is the full one.
  small.segments = 6;
  box.shape = MeshShape::Box;
  own.SetMesh(MakeShape(MeshShapeDef{MeshShape::Sphere}));
  EXPECT_EQ(small.coarseMesh().get(), small.sharedMesh().get());
  EXPECT_EQ(box.coarseMesh().get(), box.sharedMesh().get());
  EXPECT_EQ(own.coarseMesh().get(), &own.mesh());
  // Parts: each round one halved, placed as before; a rebuilt description
  // gets a new coarse mesh.
  MeshFilter tree;
  MeshPart crown;
  crown.shape = MeshShape::Sphere;
  crown.segments = 14;
  crown.position = {0, 2, 0};
  MeshPart trunk;
  trunk.shape = MeshShape::Box;
  tree.parts = {trunk, crown};
  // Keeping this pointer holds the old coarse mesh alive, so its address cannot be used again and
  // the comparison after the change to 20 segments is reliable.
  const auto coarse = tree.coarseMesh();
  EXPECT_LT(coarse->indices.size(), tree.mesh().indices.size());
  Vec3 lo, hi, clo, chi;
  tree.mesh().Bounds(lo, hi);
  coarse->Bounds(clo, chi);
  EXPECT_NEAR(chi.y, hi.y, 0.01f);
  tree.parts[1].segments = 20;
  EXPECT_NE(tree.coarseMesh().get(), coarse.get());
}

TEST(MeshFilter, SceneFieldsReadShapesAndParts) {
  const TypeInfo* info = ComponentRegistry::Get().Find("MeshFilter");
  ASSERT_NE(info, nullptr);
  MeshFilter f;
  FieldContext ctx;
  auto read = [&](const char* field, const Json& j) {
    // Clearing the error first means the message checked after a read comes from that read and not
    // from an earlier failure.
    ctx.error.clear();
    return info->FindField(field)->read(f, j, ctx);
  };
  EXPECT_TRUE(read("shape", "torus"));
  EXPECT_EQ(f.shape, MeshShape::Torus);
  EXPECT_FALSE(read("shape", "teapot"));
  EXPECT_TRUE(read("parts", Json::parse(R"([{"shape": "box", "size": [1, 2, 3], "position": [0, 1, 0],
                                             "rotation": [0, 90, 0], "scale": [2, 2, 2]},
                                            {"shape": "cone", "radius": 0.3, "height": 1, "segments": 8}])")));
  ASSERT_EQ(f.parts.size(), 2u);
  EXPECT_EQ(f.parts[0].size, Vec3(1, 2, 3));
  EXPECT_EQ(f.parts[1].shape, MeshShape::Cone);
  EXPECT_EQ(f.parts[1].segments, 8);

  // Each entry breaks one rule and names a fragment of the message; matching a fragment leaves the
  // rest of the wording free.
  struct Bad {
    const char* json;
    const char* error;
  };
  const Bad bad[] = {
      {R"([{"shape": "box", "colour": 1}])", "unknown key 'colour'"},
      {R"([{"shape": "blob"}])", "unknown value 'blob'"},
      {R"([{"shape": "box", "size": [1, 2]}])", "size"},
      {R"([3])", "expected an object"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.json);
    EXPECT_FALSE(read("parts", Json::parse(b.json)));
    EXPECT_NE(ctx.error.find(b.error), std::string::npos) << ctx.error;
  }
}

}  // namespace
}  // namespace zw::test
