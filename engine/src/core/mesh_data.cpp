/*
 * Builds triangle meshes for basic shapes and joins meshes under a transform. Each shape adds its
 * points through AddVertex and hands index triples to AddTriangle, which settles the winding.
 * Sphere, cylinder, capsule and cone describe a profile that Revolve turns about the y axis; the
 * box, plane and torus lay out their own grids. AddVertex and Append grow positions, normals and
 * uvs together, so one index reads all three.
 */
#include "engine/mesh_data.h"

#include <algorithm>
#include <cmath>

namespace zw {
namespace {

constexpr float kPi = 3.14159265358979f;

int ClampSegments(int s, int lo) { return std::clamp(s, lo, 256); }

uint32_t AddVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  float len = glm::length(n);
  m.normals.push_back(len > 1e-8f ? n / len : Vec3(0, 1, 0));
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// Adds a triangle wound outwards (judged by the vertex normals); drops
// degenerate ones, such as those at the poles of a sphere.
void AddTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
  Vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
  Vec3 cr = glm::cross(pb - pa, pc - pa);
  float area2 = glm::dot(cr, cr);
  // The test is relative to size: area2 grows with the fourth power of length, as scale * scale
  // does. Right-angled legs of 1 give 1 against 1e-10, legs of 0.01 give 1e-8 against 1e-18, and
  // both are kept.
  float scale = std::max({glm::dot(pb - pa, pb - pa), glm::dot(pc - pa, pc - pa), 1e-12f});
  if (area2 <= scale * scale * 1e-10f) return;
  Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
  // Swapping two corners flips the winding, so callers may pass them in either order but must have
  // the normals right.
  if (glm::dot(cr, n) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// One ring of a surface of revolution about +y.
struct ProfilePoint {
  float y;
  float radial;
  // The normal split into its outward and upward parts; Revolve turns the outward part with the
  // angle.
  float normalRadial;
  float normalY;
  float v;
};

void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
  const uint32_t base = static_cast<uint32_t>(m.positions.size());
  const int cols = segments + 1;  // the seam is duplicated for the texture
  for (const ProfilePoint& p : profile) {
    for (int j = 0; j <= segments; ++j) {
      float u = static_cast<float>(j) / static_cast<float>(segments);
      float phi = u * 2.0f * kPi;
      float c = std::cos(phi), s = std::sin(phi);
      AddVertex(m, {p.radial * c, p.y, p.radial * s}, {p.normalRadial * c, p.normalY, p.normalRadial * s},
                {u, p.v});
    }
  }
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int j = 0; j < segments; ++j) {
      // With 8 segments a ring has 9 columns, so i = 1, j = 2 gives a = base + 11, b = base + 12,
      // c = base + 20 and d = base + 21.
      uint32_t a = base + static_cast<uint32_t>(i * cols + j);
      uint32_t b = a + 1;
      uint32_t c = a + static_cast<uint32_t>(cols);
      uint32_t d = c + 1;
      AddTriangle(m, a, c, b);
      AddTriangle(m, b, c, d);
    }
  }
}

// A flat disc at height y facing up or down.
void Disc(MeshData& m, float y, float radius, int segments, bool up) {
  // The disc has its own vertices with a flat normal, so the rim of a cylinder or cone is shaded
  // as a sharp edge.
  Vec3 n(0, up ? 1.0f : -1.0f, 0);
  uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(m.positions.size());
  for (int j = 0; j <= segments; ++j) {
    float phi = static_cast<float>(j) / static_cast<float>(segments) * 2.0f * kPi;
    float c = std::cos(phi), s = std::sin(phi);
    AddVertex(m, {radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
  }
  for (int j = 0; j < segments; ++j)
    AddTriangle(m, centre, first + static_cast<uint32_t>(j), first + static_cast<uint32_t>(j + 1));
}

}  // namespace

void MeshData::Clear() {
  positions.clear();
  normals.clear();
  uvs.clear();
  indices.clear();
}

void MeshData::Bounds(Vec3& min, Vec3& max) const {
  if (positions.empty()) {
    min = max = Vec3(0);
    return;
  }
  min = max = positions[0];
  for (const Vec3& p : positions) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
}

void MeshData::Append(const MeshData& other, const Mat4& transform) {
  const uint32_t base = static_cast<uint32_t>(positions.size());
  glm::mat3 linear(transform);
  // The inverse transpose keeps normals perpendicular under uneven scale: scale (2, 1, 1) turns
  // (1, 1, 0) into (0.5, 1, 0) before normalising.
  glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
  // A mirroring transform reverses the winding, so two corners are swapped below to keep faces
  // outward.
  const bool mirrored = glm::determinant(linear) < 0;
  positions.reserve(positions.size() + other.positions.size());
  for (size_t i = 0; i < other.positions.size(); ++i) {
    positions.push_back(Vec3(transform * Vec4(other.positions[i], 1.0f)));
    Vec3 n = i < other.normals.size() ? normalMatrix * other.normals[i] : Vec3(0, 1, 0);
    float len = glm::length(n);
    normals.push_back(len > 1e-8f ? n / len : Vec3(0, 1, 0));
    uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0));
  }
  // An incomplete last triple is left out: 7 indices give two triangles.
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    uint32_t a = other.indices[i] + base, b = other.indices[i + 1] + base, c = other.indices[i + 2] + base;
    if (mirrored) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
}

MeshData MakeBox(Vec3 size) {
  MeshData m;
  const Vec3 h = size * 0.5f;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const Vec3 ups[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {0, 1, 0}};
  for (int f = 0; f < 6; ++f) {
    Vec3 n = normals[f], v = ups[f];
    Vec3 u = glm::cross(n, v);  // the viewer's right when looking at the face
    // n, u and v are perpendicular axes, so each component of the sum is 1 or -1 before h scales
    // it: size (2, 4, 6) puts corner(-1, -1) of the +x face at (1, -2, -3).
    auto corner = [&](float a, float b) { return (n + a * u + b * v) * h; };
    uint32_t i0 = AddVertex(m, corner(-1, -1), n, {0, 0});
    uint32_t i1 = AddVertex(m, corner(1, -1), n, {1, 0});
    uint32_t i2 = AddVertex(m, corner(1, 1), n, {1, 1});
    uint32_t i3 = AddVertex(m, corner(-1, 1), n, {0, 1});
    AddTriangle(m, i0, i1, i2);
    AddTriangle(m, i0, i2, i3);
  }
  return m;
}

MeshData MakeSphere(float radius, int segments) {
  segments = ClampSegments(segments, 4);
  radius = std::max(radius, 0.0f);
  const int rings = std::max(2, segments / 2);
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= rings; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rings);
    float theta = t * kPi;
    float s = std::sin(theta), c = std::cos(theta);
    // On a sphere the normal is the direction from the centre, so s and c serve for both and the
    // normal holds even for radius 0.
    profile.push_back({radius * c, radius * s, s, c, 1.0f - t});
  }
  MeshData m;
  Revolve(m, profile, segments);
  return m;
}

MeshData MakeCylinder(float radius, float height, int segments) {
  segments = ClampSegments(segments, 3);
  radius = std::max(radius, 0.0f);
  const float h = height * 0.5f;
  MeshData m;
  Revolve(m, {{h, radius, 1, 0, 1}, {-h, radius, 1, 0, 0}}, segments);
  Disc(m, h, radius, segments, true);
  Disc(m, -h, radius, segments, false);
  return m;
}

MeshData MakeCapsule(float radius, float height, int segments) {
  segments = ClampSegments(segments, 4);
  radius = std::max(radius, 0.0f);
  // Too small a height is raised until the caps just meet: radius 1 with height 1 becomes height
  // 2, half 0, a sphere.
  height = std::max(height, 2.0f * radius);
  const float half = height * 0.5f - radius;  // half length of the straight part
  const int capRings = std::max(1, segments / 4);
  std::vector<ProfilePoint> profile;
  auto v = [&](float y) { return height > 0 ? y / height + 0.5f : 0.5f; };
  // A quarter circle about (0, centre), from angle `from` (0 at the top) downwards.
  auto quarter = [&](float centre, float from) {
    for (int i = 0; i <= capRings; ++i) {
      float a = from + static_cast<float>(i) / static_cast<float>(capRings) * kPi * 0.5f;
      float y = centre + radius * std::cos(a);
      profile.push_back({y, radius * std::sin(a), std::sin(a), std::cos(a), v(y)});
    }
  };
  quarter(half, 0.0f);
  // The first quarter ends at y = half and this one starts at y = -half, both at full radius;
  // Revolve joins these two rings into the straight wall.
  quarter(-half, kPi * 0.5f);
  MeshData m;
  Revolve(m, profile, segments);
  return m;
}

MeshData MakeCone(float radius, float height, int segments) {
  segments = ClampSegments(segments, 3);
  radius = std::max(radius, 0.0f);
  const float h = height * 0.5f;
  // At right angles to the slope: radius 3 and height 4 give (0.8, 0.6). The tiny minimum keeps
  // the vector from being zero when both are.
  Vec2 n = glm::normalize(Vec2(std::max(height, 1e-6f), radius));  // (radial, y)
  MeshData m;
  // The tip is a ring of vertices at one point, each with the normal of its own column.
  Revolve(m, {{h, 0, n.x, n.y, 1}, {-h, radius, n.x, n.y, 0}}, segments);
  Disc(m, -h, radius, segments, false);
  return m;
}

MeshData MakePlane(Vec2 size, int subdivisions) {
  subdivisions = std::clamp(subdivisions, 1, 256);
  MeshData m;
  const int n = subdivisions;
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      float u = static_cast<float>(j) / static_cast<float>(n);
      float v = static_cast<float>(i) / static_cast<float>(n);
      AddVertex(m, {(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v});
    }
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      uint32_t a = static_cast<uint32_t>(i * (n + 1) + j), b = a + 1;
      uint32_t c = a + static_cast<uint32_t>(n + 1), d = c + 1;
      AddTriangle(m, a, c, b);
      AddTriangle(m, b, c, d);
    }
  }
  return m;
}

MeshData MakeTorus(float radius, float tubeRadius, int segments, int tubeSegments) {
  segments = ClampSegments(segments, 3);
  tubeSegments = ClampSegments(tubeSegments, 3);
  MeshData m;
  for (int i = 0; i <= segments; ++i) {
    float u = static_cast<float>(i) / static_cast<float>(segments);
    float phi = u * 2.0f * kPi;
    Vec3 radial(std::cos(phi), 0, std::sin(phi));
    for (int j = 0; j <= tubeSegments; ++j) {
      float v = static_cast<float>(j) / static_cast<float>(tubeSegments);
      float theta = v * 2.0f * kPi;
      Vec3 n = std::cos(theta) * radial + std::sin(theta) * Vec3(0, 1, 0);
      // With radius 2 and tubeRadius 0.5, theta 0 lies at 2.5 from the axis and half a turn at
      // 1.5.
      AddVertex(m, radial * radius + n * tubeRadius, n, {u, v});
    }
  }
  const int cols = tubeSegments + 1;
  for (int i = 0; i < segments; ++i) {
    for (int j = 0; j < tubeSegments; ++j) {
      uint32_t a = static_cast<uint32_t>(i * cols + j), b = a + 1;
      uint32_t c = a + static_cast<uint32_t>(cols), d = c + 1;
      AddTriangle(m, a, c, b);
      AddTriangle(m, b, c, d);
    }
  }
  return m;
}

MeshData Merge(const std::vector<std::pair<MeshData, Mat4>>& parts) {
  MeshData out;
  for (const auto& [mesh, matrix] : parts) out.Append(mesh, matrix);
  return out;
}

}  // namespace zw
