/*
 * Turns a mesh into a compact byte form and back, and loads such files from disk. After a header
 * of signature, counts and flags come positions, then optional normals, uv0 and uv1, then indices;
 * Encode and Decode must keep to the same order. Decode checks the header and the exact file size
 * before it reads the body, and the Reader relies on that because it does no bounds checks. Load
 * passes the reason for a failure on to the BindContext.
 */
#include "engine/graphics/MeshFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/FileRead.h"

namespace vx {
namespace {

constexpr std::uint8_t kMagic[8] = {'V', 'X', 'M', 'E', 'S', 'H', 1, 0};
// 8 signature bytes and three 32-bit numbers make 20.
constexpr std::size_t kHeaderBytes = sizeof(kMagic) + 3 * 4;
// A mesh file past this size is refused before it is read.
constexpr std::size_t kMaxFileBytes = 256u << 20;

class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
  // Low byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U16(std::uint16_t v) {
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void F32(float f) { U32(std::bit_cast<std::uint32_t>(f)); }
  // Stores -1..1 in one signed byte: 0.5 becomes 64 and reads back as about 0.504. The clamp keeps
  // the result within -127..127.
  void Snorm(float f) {
    const long q = std::lround(std::clamp(f, -1.0f, 1.0f) * 127.0f);
    out_.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(q)));
  }

 private:
  std::vector<std::uint8_t>& out_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[at_++]) << (8 * i);
    return v;
  }
  std::uint16_t U16() {
    std::uint16_t v = static_cast<std::uint16_t>(in_[at_] | (in_[at_ + 1] << 8));
    at_ += 2;
    return v;
  }
  float F32() { return std::bit_cast<float>(U32()); }
  float Snorm() { return static_cast<float>(static_cast<std::int8_t>(in_[at_++])) / 127.0f; }
  std::size_t at() const { return at_; }
  void Skip(std::size_t n) { at_ += n; }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

std::vector<std::uint8_t> MeshFile::Encode(const Mesh& mesh, std::uint32_t flags) {
  flags &= kNormals | kUv0 | kUv1;
  const std::size_t n = mesh.vertexCount();
  // Decode expects n entries in each flagged list, so a list of another length is left out. A uv1
  // equal to uv0 is also dropped, because Decode fills it from uv0.
  if (mesh.normals.size() != n) flags &= ~std::uint32_t{kNormals};
  if (mesh.uv0.size() != n) flags &= ~std::uint32_t{kUv0 | kUv1};
  if (mesh.uv1.size() != n || mesh.uv1 == mesh.uv0) flags &= ~std::uint32_t{kUv1};
  // Decided here alone, since the mask above removes the caller's bit. With 65536 vertices the
  // highest index is 65535, which still fits in 16 bits.
  if (n <= 0x10000) flags |= kShortIndices;

  std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
  Writer w(out);
  w.U32(static_cast<std::uint32_t>(n));
  w.U32(static_cast<std::uint32_t>(mesh.indices.size()));
  w.U32(flags);
  for (const Vec3& p : mesh.positions) {
    w.F32(p.x);
    w.F32(p.y);
    w.F32(p.z);
  }
  if (flags & kNormals)
    for (const Vec3& v : mesh.normals) {
      w.Snorm(v.x);
      w.Snorm(v.y);
      w.Snorm(v.z);
    }
  auto uvs = [&](const std::vector<Vec2>& list) {
    for (const Vec2& t : list) {
      w.F32(t.x);
      w.F32(t.y);
    }
  };
  if (flags & kUv0) uvs(mesh.uv0);
  if (flags & kUv1) uvs(mesh.uv1);
  for (std::uint32_t i : mesh.indices) {
    if (flags & kShortIndices)
      w.U16(static_cast<std::uint16_t>(i));
    else
      w.U32(i);
  }
  return out;
}

std::shared_ptr<Mesh> MeshFile::Decode(std::span<const std::uint8_t> bytes, std::string& why) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) {
    why = "not a mesh file of this version";
    return nullptr;
  }
  Reader r(bytes);
  r.Skip(sizeof(kMagic));
  // The declarators are evaluated from left to right, so this matches the order Encode writes.
  const std::uint32_t n = r.U32(), count = r.U32(), flags = r.U32();
  if (n == 0 || n > Mesh::kMaxVertices || count > Mesh::kMaxIndices || count % 3 != 0) {
    why = "vertex or index count out of range";
    return nullptr;
  }
  // An unknown bit could mean a block this layout does not count, so the file is refused.
  if (flags & ~std::uint32_t{kNormals | kUv0 | kUv1 | kShortIndices}) {
    why = "unknown flags";
    return nullptr;
  }
  // Example: 3 vertices with normals and uv0 take 12 + 3 + 8 = 23 bytes each, and with 3 short
  // indices the file must be 20 + 69 + 6 = 95 bytes.
  const std::size_t perVertex =
      12 + (flags & kNormals ? 3 : 0) + (flags & kUv0 ? 8 : 0) + (flags & kUv1 ? 8 : 0);
  const std::size_t expected =
      kHeaderBytes + perVertex * n + (flags & kShortIndices ? 2u : 4u) * std::size_t{count};
  // Comes before the resizes, so large counts without matching data allocate nothing. Extra bytes
  // at the end are refused too.
  if (bytes.size() != expected) {
    why = "file is " + std::to_string(bytes.size()) + " bytes, its counts make " +
          std::to_string(expected);
    return nullptr;
  }
  auto m = std::make_shared<Mesh>();
  m->positions.resize(n);
  for (Vec3& p : m->positions) {
    p.x = r.F32();
    p.y = r.F32();
    p.z = r.F32();
    if (!Finite(p)) {
      why = "a position is not finite";
      return nullptr;
    }
  }
  if (flags & kNormals) {
    m->normals.resize(n);
    for (Vec3& v : m->normals) {
      v.x = r.Snorm();
      v.y = r.Snorm();
      v.z = r.Snorm();
      // Rounding to steps of 1/127 changes the length slightly: (0.6, 0.8, 0) comes back about
      // 1.0016 long.
      v = v.Normalized();
    }
  }
  auto uvs = [&](std::vector<Vec2>& list) {
    list.resize(n);
    for (Vec2& t : list) {
      t.x = r.F32();
      t.y = r.F32();
      if (!Finite(t)) return false;
    }
    return true;
  };
  // The left side runs first, so uv0 is read before uv1, as stored.
  if (((flags & kUv0) && !uvs(m->uv0)) || ((flags & kUv1) && !uvs(m->uv1))) {
    why = "a texture coordinate is not finite";
    return nullptr;
  }
  if (m->uv0.empty()) m->uv0.assign(n, Vec2{});
  if (m->uv1.empty()) m->uv1 = m->uv0;
  m->indices.resize(count);
  for (std::uint32_t& i : m->indices) {
    i = flags & kShortIndices ? r.U16() : r.U32();
    if (i >= n) {
      why = "index " + std::to_string(i) + " names no vertex";
      return nullptr;
    }
  }
  // Needs the indices, so it stands after their loop.
  if (m->normals.empty()) m->ComputeNormals();
  return m;
}

std::shared_ptr<Asset> MeshFile::Load(const std::filesystem::path& file, BindContext& ctx) {
  FileRead read = ReadWholeFile(file, kMaxFileBytes);
  if (!read) {
    ctx.Error("the mesh file " + read.why);
    return nullptr;
  }
  std::string why;
  // Decode copies the values out, so the mesh does not depend on `read` after this function ends.
  auto m = Decode(read.data(), why);
  if (!m) ctx.Error("not a usable mesh file: " + why);
  return m;
}

}  // namespace vx
