/*
 * Holds the GLSL text of the renderer's programs as plain string constants, in vertex and fragment
 * halves that are joined by the names of their varyings. The strings carry no #version line and
 * test switches such as INSTANCED, DETAIL or FOG, so whatever builds a program has to put both in
 * front of the text. A switch that both halves test, like DETAIL, must be set alike for the two.
 * Mesh-shaped things share one vertex stage among several fragment stages, while the sky, the glow
 * discs and the flares make their corners from gl_VertexID and need no mesh. Renaming a uniform or
 * attribute here also means changing the C++ that looks it up.
 */
#include "render/Shaders.h"

namespace vx::shaders {

// The four iModel and three iNormal attributes are matrix columns, so an instance takes seven
// attribute slots for its pose and one for its surface pair. The normal leaves here unnormalised;
// the fragment stages normalise it after interpolation, which would shorten it anyway. The
// position goes through world space first because vWorld needs it, and kShadowVertex takes the
// same two steps so that the invariant positions agree. Each clip distance is positive inside its
// side of the volume: with c.w = 2 and c.x = 3 the first is -1 and the point is cut. The distances
// only clip while GL_CLIP_DISTANCE0 to 5 are enabled.
const char* const kMeshVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv0;
in vec2 aUv1;
// The pose: the world matrix and the normal matrix; the strength of the surroundings'
// reflection where the object is, and of the sun's shadow on it. Per instance (INSTANCED) or
// for the one drawn.
#ifdef INSTANCED
in vec4 iModel0;
in vec4 iModel1;
in vec4 iModel2;
in vec4 iModel3;
in vec3 iNormal0;
in vec3 iNormal1;
in vec3 iNormal2;
in vec2 iSurface;
#define MODEL mat4(iModel0, iModel1, iModel2, iModel3)
#define NORMAL_MATRIX mat3(iNormal0, iNormal1, iNormal2)
#define SURFACE iSurface
#else
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec2 uSurface;
#define MODEL uModel
#define NORMAL_MATRIX uNormalMatrix
#define SURFACE uSurface
#endif
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv0;
#ifdef DETAIL
out vec2 vUv1;  // only a detail layer takes the second set
#endif
flat out vec2 vSurface;
#ifdef CLIP_TO_VOLUME
// A projected light's volume, whose six sides clip what is drawn into it: a floor under a
// car's glow is then rasterised over the glow's footprint only, not over the whole rectangle
// the volume covers on screen (the fragment program still throws away what lies outside).
uniform mat4 uProjector;
out float gl_ClipDistance[6];
#endif
// The same position as the depth-only programs give, bit for bit, so the colour pass meets the
// depth the first pass laid down.
invariant gl_Position;
void main() {
  vec4 world = MODEL * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = NORMAL_MATRIX * aNormal;
  vUv0 = aUv0;
#ifdef DETAIL
  vUv1 = aUv1;
#endif
  vSurface = SURFACE;
  gl_Position = uViewProj * world;
#ifdef CLIP_TO_VOLUME
  vec4 c = uProjector * world;
  gl_ClipDistance[0] = c.w - c.x;
  gl_ClipDistance[1] = c.w + c.x;
  gl_ClipDistance[2] = c.w - c.y;
  gl_ClipDistance[3] = c.w + c.y;
  gl_ClipDistance[4] = c.w - c.z;
  gl_ClipDistance[5] = c.w + c.z;
#endif
}
)";

// Main gathers light in gDiffuse, gSpecular and gCoatSpecular, which it must set before the first
// AddLight, then layers reflection, lacquer, emission and fog in that order, so fog also covers
// glow. Only light 0 is shadowed. Cell 5 of the grid reads the zw half of entry 2; lights 4, 0 and
// 9 are stored there as bytes 5, 1 and 10, or 0x000A0105, which reaches three thresholds and gives
// a count of 3. A light of range 10 stores 0.01: at 5 metres r is 0.75 and the strength 0.5625,
// and from 10 metres on AddLocalLight returns early, as it does for fillers out of reach.
const char* const kLitFragment = R"(
// Built in variants: each feature a surface or the frame does without is left out of the code
// rather than skipped at run time, which a software renderer cannot do cheaply.
//   MAIN_TEX, DETAIL, EMISSION_MAP, CLEAR_COAT   the material's
//   ENVIRONMENT                                  the probe around the object has a panorama
//   SUN_SHADOW, LOCAL_LIGHTS, LOCAL_HIGHLIGHTS   the frame's (highlights of the local lights)
//   SHADOW_TAPS n                                filtered look-ups of the shadow map: 1, 2, 4
//   DIR_LIGHTS n                                 the frame's directional lights, 0 to 4
//   DIRECT_LIGHTS n                              the view's local lights, without the grid:
//                                                n of them, the last few black and out of reach
//   FOG                                          the frame's fog
//   TRANSPARENT                                  the back-to-front pass
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv0;
#ifdef DETAIL
in vec2 vUv1;
#endif
flat in vec2 vSurface;  // x: reflection strength, y: the sun's shadow strength
out vec4 fragColor;

uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec4 uMainST;        // scale xy, offset zw
uniform sampler2D uDetailTex;
uniform vec4 uDetailST;
uniform float uUVSec;        // 0: first UV set, 1: second
uniform vec3 uEmission;
uniform sampler2D uEmissionTex;
uniform float uGloss;
uniform float uShininess;    // of the highlights: 2 to the power of 10 times the gloss plus 1
uniform float uMetallic;
uniform sampler2D uEnvironmentTex;
uniform float uClearCoat;    // 0..1: a clear lacquer over the colour
uniform vec3 uFogColor;
uniform float uFogDensity;

uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;

// Directional lights, the sun first: DIR_LIGHTS of them.
#ifndef DIR_LIGHTS
#define DIR_LIGHTS 0
#endif
uniform vec4 uDirLight[4];     // xyz: the direction the light travels
uniform vec4 uDirColor[4];     // rgb: colour times intensity
// Point and spot lights, found per pixel through a grid over the ground plane: each cell lists
// the lights a pixel takes at most (eight or fewer) in two words, a byte each (index + 1; a 0
// ends a shorter list), two cells to an entry, so a pixel makes one look-up however many lights
// it takes.
layout(std140) uniform GridBlock {
  uvec4 uGridWords[1024];
};
// Three entries per light: position and kind (1 point, 2 spot), colour times intensity and
// 1 / range squared, spot direction and cosine. A block of uniforms: read far cheaper than a
// texture here, and within the smallest block every driver offers (16 KB).
layout(std140) uniform LightBlock {
  vec4 uLightData[768];
};
uniform vec4 uGrid;            // xy: the grid's corner on the ground, z: cell size
uniform ivec2 uGridCells;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;  // metres: a texel's width in the sun's view

vec3 Hemisphere(vec3 n) {
  float up = n.y;
  return up >= 0.0 ? mix(uAmbientEquator, uAmbientSky, up)
                   : mix(uAmbientEquator, uAmbientGround, -up);
}

#ifdef ENVIRONMENT
// atan(y, x) to within a hundred-thousandth of a radian, for a fraction of its cost here.
float Angle(float y, float x) {
  float ax = abs(x), ay = abs(y);
  float a = min(ax, ay) / max(max(ax, ay), 1e-20);
  float s = a * a;
  float r = ((-0.0464964749 * s + 0.15931422) * s - 0.327622764) * s * a + a;
  if (ay > ax) r = 1.57079637 - r;
  if (x < 0.0) r = 3.14159274 - r;
  return y < 0.0 ? -r : r;
}
#endif

// What a surface mirrors in direction d: the probe's panorama, blurred by `blur` mip levels for
// rougher surfaces, or the ambient colours. The panorama's brightest parts (the lamps) are
// stretched beyond white, as a picture cannot hold a lamp's brightness and a lacquer's faint
// reflection of it would otherwise vanish.
vec3 Surroundings(vec3 d, float blur) {
#ifdef ENVIRONMENT
  float lon = Angle(d.x, d.z) / 6.2831853 + 0.5;
  float y = clamp(d.y, -1.0, 1.0);
  float lat = Angle(y, sqrt(1.0 - y * y)) / 3.1415927 + 0.5;
  vec3 c = textureLod(uEnvironmentTex, vec2(lon, lat), blur).rgb;
  float peak = max(c.r, max(c.g, c.b));
  float peak2 = peak * peak;
  float peak4 = peak2 * peak2;
  return c * (1.0 + 6.0 * peak4 * peak4);
#else
  return Hemisphere(d);
#endif
}

#ifdef SUN_SHADOW
float SunShadow(vec3 n, vec3 l) {
  // Looked up a little off the surface, along its normal and more so where the sun grazes it,
  // so a surface does not shadow itself in stripes.
  float slope = 1.0 - max(dot(n, l), 0.0);
  vec4 s = uShadowMatrix * vec4(vWorld + n * uShadowNormalOffset * (0.5 + 1.5 * slope), 1.0);
  vec3 p = s.xyz / s.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0006;
  // Each look-up blends the four texels around it; more of them, a little apart, soften the
  // edge further.
#if SHADOW_TAPS == 1
  float lit = texture(uShadowMap, vec3(p.xy, p.z - bias));
#elif SHADOW_TAPS == 2
  vec2 o = vec2(uShadowTexel * 0.75);
  float lit = (texture(uShadowMap, vec3(p.xy - o, p.z - bias)) +
               texture(uShadowMap, vec3(p.xy + o, p.z - bias))) * 0.5;
#else
  float lit = 0.0;
  for (int y = -1; y <= 1; y += 2)
    for (int x = -1; x <= 1; x += 2)
      lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel * 0.75, p.z - bias));
  lit *= 0.25;
#endif
  return mix(1.0, lit, vSurface.y);
}
#endif

vec3 gDiffuse;
vec3 gSpecular;
vec3 gCoatSpecular;

void AddLight(vec3 n, vec3 v, vec3 l, vec3 radiance) {
  float ndl = max(dot(n, l), 0.0);
  vec3 h = normalize(l + v);
  float ndh = max(dot(n, h), 0.0);
  gDiffuse += radiance * ndl;
  gSpecular += radiance * pow(ndh, uShininess) * uGloss;
#ifdef CLEAR_COAT
  gCoatSpecular += radiance * pow(ndh, 1200.0) * 2.5;
#endif
}

#ifdef LOCAL_LIGHTS
void AddLocalLight(int index, vec3 n, vec3 v) {
  vec4 pos = uLightData[index * 3];
  vec4 color = uLightData[index * 3 + 1];
  vec3 d = pos.xyz - vWorld;
  float d2 = dot(d, d);
  float r = clamp(1.0 - d2 * color.w, 0.0, 1.0);
  if (r <= 0.0) return;
  vec3 l = d * inversesqrt(max(d2, 1e-8));
  float atten = r * r;
  if (pos.w > 1.5) {
    vec4 spot = uLightData[index * 3 + 2];
    float c = dot(-l, spot.xyz);
    atten *= smoothstep(spot.w, mix(spot.w, 1.0, 0.25), c);
  }
#ifdef LOCAL_HIGHLIGHTS
  AddLight(n, v, l, color.rgb * atten);
#else
  gDiffuse += color.rgb * atten * max(dot(n, l), 0.0);
#endif
}
#endif

void main() {
  vec4 albedo = uColor;
#ifdef MAIN_TEX
  albedo *= texture(uMainTex, vUv0 * uMainST.xy + uMainST.zw);
#endif
#ifdef DETAIL
  {
    vec2 uv = (uUVSec < 0.5 ? vUv0 : vUv1) * uDetailST.xy + uDetailST.zw;
    vec4 d = texture(uDetailTex, uv);
    // Multiply by two: a mid-grey texel leaves the paint as it is, white doubles it. The
    // texel's alpha fades the layer out, so a decal's clear background leaves bare paint.
    albedo.rgb *= mix(vec3(1.0), d.rgb * 2.0, d.a);
  }
#endif
  vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
  vec3 v = normalize(uCameraPos - vWorld);
  gDiffuse = Hemisphere(n);
  gSpecular = vec3(0.0);
  gCoatSpecular = vec3(0.0);
  // A loop of a fixed count, unrolled: one bounded by a uniform costs a software renderer its
  // lane masks on every pass.
  for (int i = 0; i < DIR_LIGHTS; ++i) {
    vec3 l = -normalize(uDirLight[i].xyz);
    float atten = 1.0;
#ifdef SUN_SHADOW
    if (i == 0 && dot(n, l) > 0.0) atten = SunShadow(n, l);
#endif
    AddLight(n, v, l, uDirColor[i].rgb * atten);
  }
#if defined(LOCAL_LIGHTS) && defined(DIRECT_LIGHTS)
  // Each of the view's few lights, at fixed places in the block: a loop of a fixed count,
  // which the shader compiler unrolls.
  for (int i = 0; i < DIRECT_LIGHTS; ++i) AddLocalLight(i, n, v);
#elif defined(LOCAL_LIGHTS)
  ivec2 cell = ivec2(floor((vWorld.xz - uGrid.xy) / uGrid.z));
  if (cell.x >= 0 && cell.y >= 0 && cell.x < uGridCells.x && cell.y < uGridCells.y) {
    int c = cell.y * uGridCells.x + cell.x;
    uvec4 pair = uGridWords[c >> 1];
    uvec2 ids = (c & 1) == 0 ? pair.xy : pair.zw;
    // A list fills its bytes from the lowest up, so its length is how many of the thresholds
    // a byte apart its words reach. The loop runs to that count, unknown to the compiler, so it
    // stays a loop, which a software renderer leaves once every pixel of a block has taken its
    // lights. A loop of eight that breaks at the list's end is unrolled into eight lights'
    // code that every pixel runs (a third more for the night frame at HIGH).
    int count = 0;
    for (int b = 0; b < 4; ++b) {
      uint least = 1u << uint(8 * b);
      count += int(ids.x >= least) + int(ids.y >= least);
    }
    for (int s = 0; s < count; ++s) {
      uint word = s < 4 ? ids.x : ids.y;
      AddLocalLight(int((word >> uint(8 * (s & 3))) & 255u) - 1, n, v);
    }
  }
#endif
  // The surroundings, mirrored by glossy surfaces more at grazing angles.
  vec3 r = reflect(-v, n);
  float grazing = 1.0 - max(dot(n, v), 0.0);
  float grazing2 = grazing * grazing;
  float fresnel = 0.04 + 0.96 * grazing2 * grazing2 * grazing;
  float mirror = vSurface.x * uGloss * mix(fresnel, 1.0, uMetallic);
  vec3 rgb = albedo.rgb * gDiffuse * (1.0 - uMetallic * 0.5) + gSpecular +
             Surroundings(r, (1.0 - uGloss) * 7.0) * mirror * 1.5;
#ifdef CLEAR_COAT
  // The lacquer mirrors sharply and takes its share of the light from the colour under it, at
  // grazing angles most; head on the colour shows through almost untouched.
  float coat = uClearCoat * (0.05 + 0.95 * grazing2 * grazing2 * grazing);
  rgb = rgb * (1.0 - coat) + Surroundings(r, 0.6) * coat * vSurface.x +
        gCoatSpecular * uClearCoat;
#endif
  vec3 glow = uEmission;
#ifdef EMISSION_MAP
  glow *= texture(uEmissionTex, vUv0 * uMainST.xy + uMainST.zw).rgb;
#endif
  rgb += glow;
#ifdef FOG
  {
    float f = uFogDensity * length(uCameraPos - vWorld);
    rgb = mix(uFogColor, rgb, exp(-f * f));
  }
#endif
#ifdef TRANSPARENT
  fragColor = vec4(rgb, albedo.a);
#else
  fragColor = vec4(rgb, 1.0);
#endif
}
)";

// Picks its features at run time through uniforms, unlike the lit program with its built variants.
// The main texture is sampled in any case, so a surface of plain colour needs a white one bound.
// Emission is added on top of the colour and shares the main texture's scale and offset. Fog falls
// off with the square of distance: a density of 0.01 at 100 metres gives f = 1, which leaves about
// 37 percent of the surface's own colour. Fog changes only rgb; alpha goes out as it came, for the
// blend state to use or ignore.
const char* const kUnlitFragment = R"(
in vec3 vWorld;
in vec2 vUv0;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec4 uMainST;
uniform vec3 uEmission;
uniform int uHasEmissionMap;
uniform sampler2D uEmissionTex;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform float uFogDensity;
void main() {
  vec2 uv = vUv0 * uMainST.xy + uMainST.zw;
  vec4 c = uColor * texture(uMainTex, uv);
  vec3 glow = uEmission;
  if (uHasEmissionMap != 0) glow *= texture(uEmissionTex, uv).rgb;
  vec3 rgb = c.rgb + glow;
  if (uFogDensity > 0.0) {
    float f = uFogDensity * length(uCameraPos - vWorld);
    rgb = mix(uFogColor, rgb, exp(-f * f));
  }
  fragColor = vec4(rgb, c.a);
}
)";

// Must compute the position by the same expressions as kMeshVertex, world first and then
// uViewProj: invariant only promises equal results for equal calculations on equal inputs. Folding
// the two matrices into one here would round differently, and a colour pass that tests against
// this depth would then lose pixels in patches. The pass chooses the view by what it puts in
// uViewProj, the sun's or the camera's.
const char* const kShadowVertex = R"(
in vec3 aPosition;
#ifdef INSTANCED
in vec4 iModel0;
in vec4 iModel1;
in vec4 iModel2;
in vec4 iModel3;
#define MODEL mat4(iModel0, iModel1, iModel2, iModel3)
#else
uniform mat4 uModel;
#define MODEL uModel
#endif
uniform mat4 uViewProj;
invariant gl_Position;
void main() {
  vec4 world = MODEL * vec4(aPosition, 1.0);
  gl_Position = uViewProj * world;
}
)";

// Nothing to compute: the depth comes from the rasteriser, and with no discard and no write to
// gl_FragDepth the depth test can run before this stage. Cut-out textures therefore have no effect
// on what is laid down here.
const char* const kShadowFragment = R"(
void main() {}
)";

// Draw three vertices with no attributes: the indices 0, 1 and 2 give the corners (-1, -1), (3,
// -1) and (-1, 3), a triangle whose middle part covers the whole screen without a diagonal seam.
// The position has z equal to w, so it lands on window depth 1; drawn after the scene with a
// less-or-equal test, it fills just the pixels nothing nearer has taken, whereas a strict less
// test against a depth cleared to 1 would reject it everywhere.
const char* const kSkyVertex = R"(
// The points on the near and far planes behind each corner of a triangle over the whole view.
// Across the screen both run in straight lines (their w is the same everywhere on a plane), so
// the ones between the corners interpolate exactly and each pixel only takes the difference.
uniform mat4 uInvViewProj;
out vec3 vNear;
out vec3 vFar;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
  vFar = far.xyz / far.w;
  vNear = near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view direction is the far point minus the near one, so the camera's position is not needed.
// On the panorama +z falls on the middle (longitude 0.5), +x on 0.75 and straight up on the top
// edge, the same mapping that Surroundings in the lit program uses, so the two should change
// together. The clamp keeps asin defined when rounding takes dir.y past 1. Without a texture the
// ground colour is reached in full at dir.y = -0.5, 30 degrees below the horizon. uSunDir has to
// be of unit length: at 1.01 the power of 900 would already multiply the disc by thousands.
const char* const kSkyFragment = R"(
in vec3 vNear;
in vec3 vFar;
out vec4 fragColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDir;       // towards the sun
uniform vec3 uSunColor;
uniform int uHasTexture;
uniform sampler2D uSkyTex;  // a panorama, longitude across, latitude up
uniform float uExposure;
void main() {
  vec3 dir = normalize(vFar - vNear);
  vec3 c;
  if (uHasTexture != 0) {
    float lon = atan(dir.x, dir.z) / 6.2831853 + 0.5;
    float lat = asin(clamp(dir.y, -1.0, 1.0)) / 3.1415927 + 0.5;
    c = texture(uSkyTex, vec2(lon, lat)).rgb;
  } else if (dir.y >= 0.0) {
    c = mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.45));
  } else {
    c = mix(uSkyHorizon, uSkyGround, pow(min(-dir.y * 2.0, 1.0), 0.8));
  }
  float sun = max(dot(dir, uSunDir), 0.0);
  c += uSunColor * (pow(sun, 900.0) * 2.0 + pow(sun, 12.0) * 0.12);
  fragColor = vec4(c * uExposure, 1.0);
}
)";

// Runs on the receiving geometry and finds each pixel's place in the projector's volume. The test
// of clip.w is needed besides the others, as dividing by a negative w can bring points behind a
// perspective projector back into range. Surfaces turned away from the light are dropped. A
// texture gives only its alpha as the shape; without one the spot is round and falls off as (1 -
// r) squared. With a reach of 0.5 to 10.5, a point 8.5 metres along has along = 0.8 and a fade of
// one half. That measure takes uProjectorDir as a unit vector and the far reach as larger than the
// near. Strength is multiplied into rgb.
const char* const kProjectorFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
out vec4 fragColor;
uniform mat4 uProjector;      // world to the projector's clip space
uniform vec3 uProjectorDir;   // the direction it casts
uniform vec3 uProjectorPos;
uniform vec2 uProjectorReach; // its near and far clip, metres along its direction
uniform vec4 uColor;
uniform int uHasTexture;
uniform sampler2D uMainTex;
void main() {
  vec4 clip = uProjector * vec4(vWorld, 1.0);
  vec3 p = clip.xyz / clip.w;
  if (clip.w <= 0.0 || abs(p.x) > 1.0 || abs(p.y) > 1.0 || abs(p.z) > 1.0) discard;
  float facing = dot(normalize(vNormal), -normalize(uProjectorDir));
  if (facing <= 0.0) discard;
  float shape;
  if (uHasTexture != 0) {
    shape = texture(uMainTex, p.xy * 0.5 + 0.5).a;
  } else {
    float r = length(p.xy);
    shape = clamp(1.0 - r, 0.0, 1.0);
    shape *= shape;
  }
  // Faded out over the last stretch of its reach, measured in metres: a perspective
  // projection's depth crowds towards its far end.
  float along = (dot(vWorld - uProjectorPos, uProjectorDir) - uProjectorReach.x) /
                (uProjectorReach.y - uProjectorReach.x);
  float fade = 1.0 - smoothstep(0.6, 1.0, along);
  fragColor = vec4(uColor.rgb * uColor.a * shape * fade * facing, 1.0);
}
)";

// The two attributes are per instance and carry other things than they do in the mesh programs,
// though the names are the same. Vertex indices 0 to 3 give the corners (-1, -1), (1, -1), (-1, 1)
// and (1, 1), the order a triangle strip wants. The camera's right and up vectors must be of unit
// length for iModel0.w to be the radius in world units.
const char* const kGlowVertex = R"(
// A glowing disc facing the camera, for a light too far away to light anything per pixel.
in vec4 iModel0;  // xyz: the light's position, w: the disc's radius
in vec4 iModel1;  // rgb: its colour times its strength
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vLocal;
flat out vec3 vColor;
void main() {
  vec2 corner = vec2(gl_VertexID & 1, (gl_VertexID >> 1) & 1) * 2.0 - 1.0;
  vLocal = corner;
  vColor = iModel1.rgb;
  vec3 p = iModel0.xyz + (uCameraRight * corner.x + uCameraUp * corner.y) * iModel0.w;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* const kGlowFragment = R"(
in vec2 vLocal;
flat in vec3 vColor;
out vec4 fragColor;
void main() {
  float a = max(1.0 - dot(vLocal, vLocal), 0.0);
  fragColor = vec4(vColor * (a * a), 1.0);
}
)";

// Visibility is worked out here rather than per pixel, so the 25 depth look-ups run once per
// corner; the corners all get the same value, and interpolation leaves it unchanged. The samples
// sit 0.004 of the screen apart, and one that falls off the screen counts as hidden, so a light
// fades out as it crosses the edge: with two of the five columns outside, at most 15 of 25 remain,
// or 0.6. The small margin forgives rounding in the light's own depth; for the sun only depth
// within it of the far plane counts as open sky. uCenter is apart from uLightNdc, so a quad drawn
// elsewhere still follows its light.
const char* const kFlareVertex = R"(
// One glow quad; its corner comes from the vertex index, its visibility from the scene depth
// around the light's spot on screen.
uniform vec2 uCenter;      // normalised device coordinates of the glow
uniform vec2 uHalfSize;    // in the same units
uniform vec2 uLightNdc;
uniform float uLightDepth; // window depth of the light, 1 for the sun
uniform sampler2D uDepth;
out vec2 vLocal;
out float vVisible;
void main() {
  vec2 corner = vec2(gl_VertexID & 1, (gl_VertexID >> 1) & 1) * 2.0 - 1.0;
  vLocal = corner;
  vec2 uv = uLightNdc * 0.5 + 0.5;
  float seen = 0.0;
  for (int y = -2; y <= 2; ++y)
    for (int x = -2; x <= 2; ++x) {
      vec2 t = uv + vec2(x, y) * 0.004;
      float d = texture(uDepth, clamp(t, 0.0, 1.0)).r;
      seen += (t.x >= 0.0 && t.x <= 1.0 && t.y >= 0.0 && t.y <= 1.0 && d >= uLightDepth - 1e-4)
                  ? 1.0 : 0.0;
    }
  vVisible = seen / 25.0;
  gl_Position = vec4(uCenter + corner * uHalfSize, 0.0, 1.0);
}
)";

// The soft glow is exp(-5 r squared), about 0.29 half way out, and the smoothstep brings the drawn
// shape to zero at r = 1, so the quad's corners stay dark. A texture replaces that shape
// altogether, edge fade included, so its own border has to be dark or clear. Its weight is mean
// brightness times alpha, which lets a picture on opaque black serve as well as one with a clear
// background. Visibility scales either kind last, and the result is written as brightness in rgb
// with alpha 1, so it suits additive blending.
const char* const kFlareFragment = R"(
in vec2 vLocal;
in float vVisible;
out vec4 fragColor;
uniform vec3 uColor;
uniform float uRing;  // 0: soft glow, 1: a thin ring
uniform int uHasTexture;
uniform sampler2D uTex;
void main() {
  float r = length(vLocal);
  float glow = exp(-r * r * 5.0);
  float ring = exp(-pow((r - 0.8) * 12.0, 2.0)) * 0.5;
  float a = mix(glow, ring, uRing) * (1.0 - smoothstep(0.9, 1.0, r));
  if (uHasTexture != 0) {
    vec4 t = texture(uTex, vLocal * 0.5 + 0.5);
    a = dot(t.rgb, vec3(0.3333)) * t.a;
  }
  a *= vVisible;
  fragColor = vec4(uColor * a, 1.0);
}
)";

// The z of aPosition is ignored: every vertex lands at the same depth, and what lies over what is
// decided by drawing order. UiRenderer::Init feeds position, texture coordinates and colour
// through attribute slots 0, 2 and 4, so the program has to be linked with these names at those
// slots.
const char* const kUiVertex = R"(
in vec3 aPosition;  // pixels, y down
in vec2 aUv0;
in vec4 aColor;
uniform mat4 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv0;
  vColor = aColor;
  gl_Position = uScreen * vec4(aPosition.xy, 0.0, 1.0);
}
)";

// A glyph atlas has a single channel, which samples as (r, 0, 0, 1), so its red may only scale
// alpha: a coverage of 0.5 under a colour of alpha 0.8 gives 0.4. Other textures are multiplied by
// the vertex colour, and a white one lets that colour through unchanged. The output is not
// premultiplied, which fits the source-alpha blending that UiRenderer sets.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform int uCoverage;  // the texture holds glyph coverage in its red channel
void main() {
  vec4 t = texture(uTex, vUv);
  fragColor = uCoverage != 0 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace vx::shaders
