/*
 * Keeps GPU copies of meshes and textures, keyed by the asset's address. Get() compares the stored
 * weak owner and revision with the asset passed in, then returns the copy as it is, uploads into
 * it again, or makes a new one. The weak owners let assets die while cached; Prune() later frees
 * what they left on the GPU. A GL context must be current throughout, the destructor included.
 */
#include "render/GpuCache.h"

#include <epoxy/gl.h>

#include <cstring>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture.h"

namespace vx {

GpuCache::GpuCache() {
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const std::uint8_t texel[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  // The default minifying filter expects mipmaps. With this single level the texture would be
  // incomplete without a filter that ignores them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GpuCache::~GpuCache() {
  for (auto& [k, e] : meshes_) Free(e.gpu);
  for (auto& [k, e] : textures_) glDeleteTextures(1, &e.id);
  glDeleteTextures(1, &white_);
  for (auto& bySampling : samplers_)
    for (unsigned s : bySampling)
      if (s) glDeleteSamplers(1, &s);
}

// At most four samplers are made, on first use, and shared by the textures with the same sampling
// and wrap. Nearest-level sampling with clamping, for example, is samplers_[1][1].
unsigned GpuCache::Sampler(const Texture& t, Sampling sampling) {
  if (t.filter == TextureFilter::Point || t.width() <= 0) return 0;
  const bool clamp = t.wrap == TextureWrap::Clamp;
  unsigned& s = samplers_[sampling == Sampling::kTopLevel ? 0 : 1][clamp ? 1 : 0];
  if (s) return s;
  glGenSamplers(1, &s);
  // kNearestLevel picks one mip level and blends four texels in it, where the texture's own filter
  // also blends two levels.
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER,
                      sampling == Sampling::kTopLevel ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
  return s;
}

void GpuCache::Free(GpuMesh& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ebo) glDeleteBuffers(1, &g.ebo);
  // Zeroed names keep a second Free() harmless and make Upload() generate new ones.
  g = {};
}

// The pointer stays good until the entry is erased by Prune() or by address reuse, as an
// unordered_map does not move its elements when it grows.
const GpuMesh* GpuCache::Get(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh || mesh->indices.empty()) return nullptr;
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end() && it->second.owner.lock() != mesh) {
    // Same address, different mesh: the old one was freed and its slot reused.
    Free(it->second.gpu);
    meshes_.erase(it);
    it = meshes_.end();
  }
  if (it == meshes_.end()) {
    if (!mesh->Valid()) return nullptr;
    MeshEntry e{mesh, {}};
    Upload(*mesh, e.gpu);
    // The entry is copied into the map. GpuMesh has no destructor that frees GL objects, so the
    // local copy going away deletes nothing.
    it = meshes_.emplace(mesh.get(), e).first;
  } else if (it->second.gpu.revision != mesh->revision()) {
    // A mesh changed into an invalid state gives null, but its old copy stays and is refilled once
    // the mesh is valid again.
    if (!mesh->Valid()) return nullptr;
    Upload(*mesh, it->second.gpu);
  }
  return &it->second.gpu;
}

void GpuCache::Upload(const Mesh& m, GpuMesh& g) {
  // A repeat upload keeps the same three names and replaces only the buffer contents.
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  // Interleaved: position 3, normal 3, uv0 2, uv1 2.
  const size_t n = m.positions.size();
  // Ten floats a vertex: vertex 2 starts at float 20 and its uv0 at float 26.
  std::vector<float> v(n * 10, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    float* p = &v[i * 10];
    p[0] = m.positions[i].x;
    p[1] = m.positions[i].y;
    p[2] = m.positions[i].z;
    // Missing normals point up, and a missing uv1 repeats uv0, so the layout is the same for every
    // mesh.
    Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3{0, 1, 0};
    p[3] = nn.x;
    p[4] = nn.y;
    p[5] = nn.z;
    Vec2 a = i < m.uv0.size() ? m.uv0[i] : Vec2{};
    Vec2 b = i < m.uv1.size() ? m.uv1[i] : a;
    p[6] = a.x;
    p[7] = a.y;
    p[8] = b.x;
    p[9] = b.y;
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
               GL_STATIC_DRAW);
  // The vertex array records this binding, so it must be bound by now.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = 10 * sizeof(float);
  // Offsets are given in floats: uv0 at 6 becomes byte 24 of a 40-byte stride.
  auto attr = [&](GLuint index, GLint size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
  };
  attr(0, 3, 0);
  attr(1, 3, 3);
  attr(2, 2, 6);
  attr(3, 2, 8);
  // The per-instance attributes (5 to 12) advance once per instance; the renderer points them
  // into its buffer of instances before each draw.
  for (GLuint i = 5; i <= 12; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  // Unbound so that later index buffer bindings do not alter this mesh's vertex array.
  glBindVertexArray(0);
  g.indexCount = static_cast<int>(m.indices.size());
  g.vertexCount = static_cast<int>(m.positions.size());
  g.revision = m.revision();
  g.bounds = m.bounds();
}

unsigned GpuCache::Get(const std::shared_ptr<Texture>& t) {
  // A missing or empty texture becomes the white texel, so a shader multiplying by it leaves the
  // colour unchanged.
  if (!t || t->width() <= 0 || t->height() <= 0) return white_;
  auto it = textures_.find(t.get());
  if (it != textures_.end() && it->second.owner.lock() != t) {
    // The owner is gone or is another texture now living at the same address, so the old copy is
    // not reused.
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
    it = textures_.end();
  }
  if (it == textures_.end()) {
    TextureEntry e{t, 0, 0};
    glGenTextures(1, &e.id);
    Upload(*t, e.id);
    e.revision = t->revision();
    it = textures_.emplace(t.get(), e).first;
  } else if (it->second.revision != t->revision()) {
    Upload(*t, it->second.id);
    it->second.revision = t->revision();
  }
  return it->second.id;
}

void GpuCache::Upload(const Texture& t, unsigned id) {
  // The engine's images start at the top; texture coordinate v = 0 is the bottom row.
  const int w = t.width(), h = t.height();
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<std::uint8_t> flipped(row * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    std::memcpy(&flipped[static_cast<size_t>(h - 1 - y) * row],
                &t.pixels()[static_cast<size_t>(y) * row], row);
  // Binds on whichever texture unit is active and leaves it bound, so a caller should fetch its
  // textures before setting up units.
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  const bool point = t.filter == TextureFilter::Point;
  // Must follow the upload of level 0, from which the smaller levels are made. The trilinear
  // filter below and the kNearestLevel sampler read them.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  const GLint wrap = t.wrap == TextureWrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Owners are weak, so an entry expires when the last outside holder lets go. Erasing returns the
// next iterator, which is why the loops advance only in the other branch.
void GpuCache::Prune() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      Free(it->second.gpu);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vx
