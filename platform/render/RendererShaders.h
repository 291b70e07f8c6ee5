#pragma once
// GLSL 3.30 sources of the renderer's passes. Internal to Renderer.cpp.

namespace platform::shaders {

// Per-instance attributes: 3..6 the model matrix, 7 the colour, 8 flags (x: unlit).
//
// Built twice: with UNTEXTURED defined for materials without a texture (no texture position
// to interpolate, no lookup), and without.
//
// Flat shading, lit per triangle: the provoking vertex's normal (turned towards the camera)
// gives the triangle's ambient and direct light once, passed flat, so a pixel only looks up its
// shadow and adds fog. On a software rasteriser that per-pixel work is the cost of the frame.
inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aFlags;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec3 vToCamera;
#ifndef UNTEXTURED
out vec2 vUv;
#endif
out vec3 vLight;         ///< the shadow map's texture position and depth (the light's view is orthographic)
flat out vec4 vAmbient;  ///< base colour times ambient light; alpha: the colour's
flat out vec4 vDirect;   ///< base colour times the light reaching the face unshadowed; w: depth bias
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vToCamera = world.xyz - uCameraPosition;
#ifndef UNTEXTURED
  vUv = aUv;
#endif
  vLight = (uLightViewProjection * world).xyz * 0.5 + 0.5;
  gl_Position = uViewProjection * world;
  vec3 n = mat3(aModel) * aNormal;
  float length2 = dot(n, n);
  n = length2 > 1e-12 ? n * inversesqrt(length2) : vec3(0.0, 1.0, 0.0);
  if (dot(n, vToCamera) > 0.0) n = -n;
  float facing = max(dot(n, uToLight), 0.0);
  bool unlit = aFlags.x > 0.5;
  vec3 ambient = unlit ? vec3(1.0) : mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vAmbient = vec4(aColor.rgb * ambient, aColor.a);
  vDirect = vec4(unlit ? vec3(0.0) : aColor.rgb * uLightColor * facing, mix(0.0008, 0.0002, facing));
}
)";

// Outside the shadow map the border (depth 1) compares lit; past its far end nothing is shadowed.
// One comparison with the nearest texel.
inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vToCamera;
#ifndef UNTEXTURED
in vec2 vUv;
#endif
in vec3 vLight;
flat in vec4 vAmbient;
flat in vec4 vDirect;
uniform vec3 uFogColor;
uniform float uFogScale;     ///< (density per metre)^2 * log2(e)
uniform float uShadowsOff;   ///< 1 without shadows
uniform sampler2DShadow uShadowMap;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#ifdef UNTEXTURED
  vec4 tint = vec4(1.0);
#else
  vec4 tint = texture(uTexture, vUv);
#endif
  float lit = texture(uShadowMap, vec3(vLight.xy, vLight.z - vDirect.w));
  lit = max(lit, max(uShadowsOff, step(1.0, vLight.z)));
  vec3 color = (vAmbient.rgb + vDirect.rgb * lit) * tint.rgb;
  float fog = 1.0 - exp2(-dot(vToCamera, vToCamera) * uFogScale);
  fragColor = vec4(mix(color, uFogColor, fog), vAmbient.a * tint.a);
}
)";

inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProjection;
// Bracketed so the vertex costs two matrix-vector products, not a matrix-matrix one.
void main() { gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0)); }
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle covering the screen; the view ray of each pixel picks the gradient colour. The
// ray (not normalised) is linear across the screen, so it is made at the corners and
// interpolated without perspective.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform vec3 uRayRight;    ///< world ray change from the screen's middle to its right edge
uniform vec3 uRayUp;       ///< ... to its top edge
uniform vec3 uRayForward;  ///< the ray through the middle
noperspective out vec3 vRay;
void main() {
  vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vec2 ndc = corner * 2.0 - 1.0;
  vRay = uRayForward + uRayRight * ndc.x + uRayUp * ndc.y;
  gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
noperspective in vec3 vRay;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
  float up = vRay.y * inversesqrt(dot(vRay, vRay));
  vec3 color = up >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(up, 0.6))
                         : mix(uSkyHorizon, uGround, clamp(-up * 8.0, 0.0, 1.0));
  fragColor = vec4(color, 1.0);
}
)";

inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = vec2(gl_VertexID & 1, (gl_VertexID >> 1) & 1) * 2.0 - 1.0;  // four vertices a particle
  vColor = aColor;
  vec3 world = aPositionSize.xyz +
               (uCameraRight * vCorner.x + uCameraUp * vCorner.y) * aPositionSize.w * 0.5;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
uniform int uShape;
out vec4 fragColor;
void main() {
  float alpha = uShape == 0 ? 1.0 - smoothstep(0.45, 1.0, length(vCorner)) : 1.0;
  fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

inline constexpr const char* kDecalVertex = R"(#version 330 core
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aRotationSeed;
uniform mat4 uViewProjection;
out vec2 vLocal;
out vec4 vColor;
out float vSeed;
void main() {
  vLocal = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0 - 1.0;
  float angle = radians(aRotationSeed.x);
  vec2 turned = mat2(cos(angle), -sin(angle), sin(angle), cos(angle)) * vLocal;
  vec3 world = aPositionSize.xyz + vec3(turned.x, 0.0, turned.y) * aPositionSize.w * 0.5;
  vColor = aColor;
  vSeed = aRotationSeed.y;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// A scorch with radial cracks: dark centre, fading rim, thin rays whose count and phase come
// from the seed.
inline constexpr const char* kDecalFragment = R"(#version 330 core
in vec2 vLocal;
in vec4 vColor;
in float vSeed;
out vec4 fragColor;
void main() {
  float r = length(vLocal);
  if (r >= 1.0) discard;
  float angle = atan(vLocal.y, vLocal.x);
  float rays = 7.0 + floor(fract(vSeed * 13.37) * 5.0);
  float crack = pow(abs(sin(angle * rays * 0.5 + vSeed * 6.28 + r * 2.5)), 24.0) * (1.0 - r);
  float scorch = 1.0 - smoothstep(0.15, 0.75, r);
  fragColor = vec4(vColor.rgb, vColor.a * clamp(scorch * 0.8 + crack, 0.0, 1.0));
}
)";

inline constexpr const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The cut-plane highlight, drawn over a lit surface: a glowing band where the surface meets the
// plane, and a faint tint of the side the normal points to (the part a cut would take away).
inline constexpr const char* kCutPlaneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
uniform mat4 uModel;
out vec3 vWorld;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kCutPlaneFragment = R"(#version 330 core
in vec3 vWorld;
uniform vec3 uCutPlaneOrigin;
uniform vec3 uCutPlaneNormal;
uniform float uBandWidth;
out vec4 fragColor;
void main() {
  float d = dot(vWorld - uCutPlaneOrigin, uCutPlaneNormal);
  // At least a pixel and a half wide, so the band stays visible far away.
  float width = max(uBandWidth, 1.5 * fwidth(d));
  float band = 1.0 - smoothstep(0.0, width, abs(d));
  float side = d > 0.0 ? 0.1 : 0.0;
  float alpha = max(band * 0.9, side);
  if (alpha <= 0.0) discard;
  vec3 color = mix(vec3(0.2, 0.85, 1.0), vec3(1.0, 1.0, 0.9), band * band);
  fragColor = vec4(color, alpha);
}
)";

}  // namespace platform::shaders
