#pragma once
// GLSL sources of the renderer's programs. They work in gamma space, as the content is authored:
// a colour of 0.5 in a material is half brightness on screen.
namespace vx::shaders {

// Mesh vertex stage of the lit, unlit and projector programs; INSTANCED takes the pose per
// instance, else from uniforms.
extern const char* const kMeshVertex;
// Lit surface: main colour and texture, detail layer, emission, hemisphere ambient, lights,
// the sun's shadow, reflections, clear coat; built in variants by the features in use (see its
// opening comment).
extern const char* const kLitFragment;
extern const char* const kUnlitFragment;
// Depth only: the sun's shadow map and the view's first pass.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kProjectorFragment;
// Additive discs at the lights beyond the reach of per-pixel lighting.
extern const char* const kGlowVertex;
extern const char* const kGlowFragment;
extern const char* const kFlareVertex;
extern const char* const kFlareFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

// Directional lights a surface takes, and point or spot lights per cell of the light grid.
constexpr int kMaxDirectionalLights = 4;
constexpr int kMaxCellLights = 8;
// Cells of the light grid a view holds at most: two words each in the programs' block of 16 KB.
constexpr int kMaxGridCellCount = 2048;

}  // namespace vx::shaders
