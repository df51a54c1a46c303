/*
 * Turns a collider's fields and its object's scale into a Bullet shape, and corrects contacts on
 * the inner edges of triangle meshes. Boxes, spheres and capsules carry their own sizes, and hulls
 * copy their points. A fixed triangle mesh only points at its data, so the caller receives that in
 * a MeshStore that must outlive the shape. The edge data made along with such a mesh is what the
 * contact callback reads later.
 */
#include "engine/physics/ShapeBuilder.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Participant.h"

namespace vx::physics {
namespace {

constexpr float kSmallest = 1e-3f;  // no shape thinner than a millimetre

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float At(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Takes the points of the mesh asset when it has some, otherwise the collider's own lists. Returns
// null when there are no points or, for a fixed mesh, no valid triangle.
std::unique_ptr<btCollisionShape> MakeMesh(const MeshCollider& m, Vec3 s, bool moving,
                                           std::unique_ptr<MeshStore>& store) {
  const bool fromMesh = m.mesh && !m.mesh->positions.empty();
  const std::vector<Vec3>& points = fromMesh ? m.mesh->positions : m.vertices;
  if (points.empty()) return nullptr;
  if (moving || m.convex) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (const Vec3& v : points) hull->addPoint(ToBt(Vec3::Scale(v, s)), false);
    hull->setMargin(0.005f);  // the margin lies outside the hull: keep it thin
    // Points were added without updating the bounds, so this does it once for all of them. It
    // comes after setMargin because the bounds include the margin.
    hull->recalcLocalAabb();
    return hull;
  }
  auto data = std::make_unique<MeshStore>();
  const int vertexCount = static_cast<int>(points.size());
  const std::size_t indexCount = fromMesh ? m.mesh->indices.size() : m.triangles.size();
  auto index = [&](std::size_t i) {
    return fromMesh ? static_cast<int>(m.mesh->indices[i]) : m.triangles[i];
  };
  // Leftover indices at the end are ignored: 7 indices give two triangles, as i = 6 fails 8 < 7.
  for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
    int a = index(i), b = index(i + 1), c = index(i + 2);
    auto valid = [&](int k) { return k >= 0 && k < vertexCount; };
    if (!valid(a) || !valid(b) || !valid(c)) continue;  // a damaged index drops its triangle
    data->indices.insert(data->indices.end(), {a, b, c});
  }
  if (data->indices.empty()) return nullptr;
  data->vertices.reserve(points.size() * 3);
  // Copies every point, even those no triangle uses, because the indices still count positions in
  // the full list.
  for (const Vec3& v : points) {
    Vec3 w = Vec3::Scale(v, s);
    data->vertices.insert(data->vertices.end(), {w.x, w.y, w.z});
  }
  // The array keeps raw pointers into both vectors, so neither may grow from here on.
  data->array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(data->indices.size() / 3), data->indices.data(),
      static_cast<int>(3 * sizeof(int)), vertexCount, data->vertices.data(),
      static_cast<int>(3 * sizeof(btScalar)));
  auto shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
  data->edges = std::make_unique<btTriangleInfoMap>();
  btGenerateInternalEdgeInfo(shape.get(), data->edges.get());
  // Moving the pointer leaves the data where it is, so the shape's pointers stay valid.
  store = std::move(data);
  return shape;
}

// Contacts on a triangle take the normal the surface would have without the inner edge, so a
// body sliding or driving across a flat mesh does not catch on the seams between triangles.
bool SmoothEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                 const btCollisionObjectWrapper* w1, int part1, int index1) {
  if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
  } else if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
    // The adjustment expects the mesh as the second object: look at the point from its side.
    std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
    cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
    btAdjustInternalEdgeContacts(cp, w0, w1, part0, index0);
    // Undoes the exchange, since the manifold still holds the two bodies in their first order.
    cp.m_normalWorldOnB = -cp.m_normalWorldOnB;
    std::swap(cp.m_positionWorldOnA, cp.m_positionWorldOnB);
  }
  return true;
}

}  // namespace

std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, Vec3 scale, bool moving,
                                            std::unique_ptr<MeshStore>& store) {
  const Vec3 s = Abs(scale);
  switch (collider.kind()) {
    case ShapeKind::Box: {
      // Bullet wants half extents: size (2, 0, 4) at scale (1, 1, -0.5) gives (1, 0.001, 1).
      Vec3 half = Vec3::Scale(Abs(static_cast<const BoxCollider&>(collider).size), s) * 0.5f;
      half = {std::max(half.x, kSmallest), std::max(half.y, kSmallest),
              std::max(half.z, kSmallest)};
      return std::make_unique<btBoxShape>(ToBt(half));
    }
    case ShapeKind::Sphere: {
      // A sphere cannot stretch, so the largest scale counts: radius 0.5 at scale (1, 3, 2)
      // becomes 1.5.
      float r = std::fabs(static_cast<const SphereCollider&>(collider).radius) *
                std::max({s.x, s.y, s.z});
      return std::make_unique<btSphereShape>(std::max(r, kSmallest));
    }
    case ShapeKind::Capsule: {
      const auto& c = static_cast<const CapsuleCollider&>(collider);
      int axis = std::clamp(c.direction, 0, 2);
      float across = std::max(At(s, (axis + 1) % 3), At(s, (axis + 2) % 3));
      float r = std::max(std::fabs(c.radius) * across, kSmallest);
      // Height includes the round caps, while Bullet wants only the part between their centres.
      // Along y with radius 0.5, height 2 and scale (1, 2, 3), r is 1.5 and length 4 - 3 = 1. A
      // height below two radii leaves a sphere.
      float length = std::max(std::fabs(c.height) * At(s, axis) - 2 * r, 0.0f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, length);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, length);
      return std::make_unique<btCapsuleShape>(r, length);
    }
    case ShapeKind::Mesh:
      return MakeMesh(static_cast<const MeshCollider&>(collider), s, moving, store);
  }
  return nullptr;
}

// The hook is global to Bullet, which calls it only for contacts where an object carries
// CF_CUSTOM_MATERIAL_CALLBACK.
void InstallEdgeSmoothing() { gContactAddedCallback = SmoothEdges; }

}  // namespace vx::physics
