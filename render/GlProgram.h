#pragma once
// One linked GLSL program. Frames set uniforms by location, looked up once after Build() by
// Location(); the setters by name look the location up in a table and serve the rare uniforms.
#include <string>
#include <string_view>
#include <unordered_map>

namespace vx {

struct Mat4;
struct Vec3;
struct Color;

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false with the driver's message in `error`. `defines` go after the
  // version line of both stages ("#define SHADOWS 1\n").
  bool Build(std::string_view vertex, std::string_view fragment, std::string& error,
             std::string_view defines = {});
  bool valid() const { return id_ != 0; }
  unsigned id() const { return id_; }
  void Use() const;

  int Location(const char* name);
  static void Set(int location, int v);
  static void Set(int location, float v);
  static void Set(int location, const Vec3& v);
  static void Set(int location, const Color& c);
  static void Set(int location, const Mat4& m);
  void Set(const char* name, int v);
  void Set(const char* name, float v);
  void Set(const char* name, float x, float y);
  void Set(const char* name, float x, float y, float z, float w);
  void Set(const char* name, const Vec3& v);
  void Set(const char* name, const Color& c);
  void Set(const char* name, const Mat4& m);
  void SetMat3(const char* name, const float* m9);

 private:
  unsigned id_ = 0;
  std::unordered_map<std::string, int> locations_;
};

}  // namespace vx
