/*
 * Compiles a vertex and a fragment source, links them into one program and sends uniform values to
 * it. Build() replaces the program held so far only once the new one has linked. The setters by
 * name go through Location(), which remembers its answers until the next successful build. They
 * all write to whichever program is current in GL, so Use() has to come before them.
 */
#include "render/GlProgram.h"

#include <epoxy/gl.h>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"

namespace vx {
namespace {

// Returns 0 on failure, with the stage named in front of the driver's log; otherwise the caller
// owns the shader and must delete it.
GLuint Compile(GLenum stage, std::string_view source, std::string_view defines,
               std::string& error) {
  std::string text = "#version 330 core\n";
  // #version has to come first, so defines follow it. They must end in a newline, or the #line
  // directive would be glued to their last line.
  text += defines;
  // Restarts the numbering so that the driver's messages count from the first line of the source,
  // however many defines precede it.
  text += "#line 1\n";
  text += source;
  GLuint s = glCreateShader(stage);
  const char* p = text.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view vertex, std::string_view fragment, std::string& error,
                      std::string_view defines) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, defines, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, defines, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Vertex layout shared by every mesh program.
  glBindAttribLocation(p, 0, "aPosition");
  // Attribute bindings take effect at link time, so all of them must stand before glLinkProgram.
  // The numbers must match the slots GpuCache sets up in its vertex arrays.
  glBindAttribLocation(p, 1, "aNormal");
  glBindAttribLocation(p, 2, "aUv0");
  glBindAttribLocation(p, 3, "aUv1");
  glBindAttribLocation(p, 4, "aColor");
  // Per instance: the world matrix by column, the normal matrix by column, and the surface's
  // reflection and shadow strengths.
  static const char* const kInstance[] = {"iModel0",  "iModel1",  "iModel2",  "iModel3",
                                          "iNormal0", "iNormal1", "iNormal2", "iSurface"};
  // Slots 5 to 12: iModel0 is 5, iNormal0 is 9 and iSurface is 12.
  for (GLuint i = 0; i < 8; ++i) glBindAttribLocation(p, 5 + i, kInstance[i]);
  glLinkProgram(p);
  // GL only marks an attached shader for deletion, so the program keeps both until it is deleted
  // itself.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(p);
    return false;
  }
  // Reached only after a good link: a failed rebuild leaves the earlier program and its locations
  // in use.
  if (id_) glDeleteProgram(id_);
  id_ = p;
  // Locations belong to one linked program and may differ in the next. Callers that stored some
  // must look them up again too.
  locations_.clear();
  return true;
}

void GlProgram::Use() const { glUseProgram(id_); }

// A name the program does not use yields -1, which is stored as well. GL ignores a uniform set at
// -1, so shader variants may lack uniforms.
int GlProgram::Location(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  int loc = glGetUniformLocation(id_, name);
  locations_.emplace(name, loc);
  return loc;
}

void GlProgram::Set(int location, int v) { glUniform1i(location, v); }
void GlProgram::Set(int location, float v) { glUniform1f(location, v); }
void GlProgram::Set(int location, const Vec3& v) { glUniform3f(location, v.x, v.y, v.z); }
void GlProgram::Set(int location, const Color& c) { glUniform4f(location, c.r, c.g, c.b, c.a); }
// GL_FALSE means no transposing: the 16 floats are taken column by column.
void GlProgram::Set(int location, const Mat4& m) {
  glUniformMatrix4fv(location, 1, GL_FALSE, m.data());
}

void GlProgram::Set(const char* name, int v) { glUniform1i(Location(name), v); }
void GlProgram::Set(const char* name, float v) { glUniform1f(Location(name), v); }
void GlProgram::Set(const char* name, float x, float y) { glUniform2f(Location(name), x, y); }
void GlProgram::Set(const char* name, float x, float y, float z, float w) {
  glUniform4f(Location(name), x, y, z, w);
}
void GlProgram::Set(const char* name, const Vec3& v) { glUniform3f(Location(name), v.x, v.y, v.z); }
void GlProgram::Set(const char* name, const Color& c) {
  glUniform4f(Location(name), c.r, c.g, c.b, c.a);
}
void GlProgram::Set(const char* name, const Mat4& m) {
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, m.data());
}
// Expects nine floats, column by column.
void GlProgram::SetMat3(const char* name, const float* m9) {
  glUniformMatrix3fv(Location(name), 1, GL_FALSE, m9);
}

}  // namespace vx
