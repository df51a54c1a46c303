#pragma once
// What a quality level asks of the renderer. The front end fills it from the engine's current
// quality level each frame.
namespace vx {

struct RenderQuality {
  float resolutionScale = 1;  // of the 3D view; the interface is always drawn at full size
  bool shadows = true;        // the sun's shadows
  int shadowMapSize = 2048;
  float shadowDistance = 60;     // metres from the camera that receive the sun's shadow
  float drawDistance = 0;        // metres; 0 keeps each camera's far clip
  int antiAliasing = 0;          // samples of the 3D view; 0 or 1: off
  int pixelLights = 8;           // point and spot lights a pixel takes at most
  float lightDistance = 150;     // metres; further lights only glow, they light nothing
  bool lightHighlights = true;   // point and spot lights give highlights as well as light
  bool probeReflections = true;  // glossy surfaces mirror their probe's panorama
  int shadowSamples = 4;         // filtered look-ups of the sun's shadow map per pixel: 1, 2, 4
  // Blurred reflections blend the two sizes of the panorama nearest their blur; else they take
  // the nearest one.
  bool smoothReflections = true;
  // A renderer's share of the view is taken as this times its own when its mesh is chosen and
  // when it is hidden from afar: below 1, coarser meshes stand in nearer.
  float meshDetail = 1;
};

}  // namespace vx
