#pragma once
// GLSL 3.30 sources of the renderer's passes. Internal to Renderer.cpp.

namespace platform::shaders {

// Per-instance attributes: 3..6 the model matrix, 7 the colour, 8 flags (x: unlit). Colour and
// flags are the same on every vertex of an instance, so they are passed flat: nothing to
// interpolate per pixel.
inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aFlags;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec2 vUv;
flat out vec4 vColor;
out vec4 vLight;
flat out float vUnlit;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vUv = aUv;
  vColor = aColor;
  vLight = uLightViewProjection * world;
  vUnlit = aFlags.x;
  gl_Position = uViewProjection * world;
}
)";

// Flat shading: the face normal comes from the screen-space derivatives of the world position,
// so every triangle is evenly lit whatever the mesh's vertex normals say.
inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec2 vUv;
flat in vec4 vColor;
in vec4 vLight;
flat in float vUnlit;
uniform vec3 uCameraPosition;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uShadows;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uTexture;
out vec4 fragColor;
float Shadow(float facing) {
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (uShadows == 0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0)
    return 1.0;
  float bias = mix(0.0008, 0.0002, facing);
  float lit = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 offset = (vec2(i & 1, i >> 1) - 0.5) * uShadowTexel;
    lit += texture(uShadowMap, vec3(p.xy + offset, p.z - bias));
  }
  return lit * 0.25;
}
void main() {
  vec4 base = vColor * texture(uTexture, vUv);
  vec3 color = base.rgb;
  if (vUnlit < 0.5) {
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, uCameraPosition - vWorld) < 0.0) n = -n;
    float facing = max(dot(n, uToLight), 0.0);
    float shadow = facing > 0.0 ? Shadow(facing) : 1.0;
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    color = base.rgb * (ambient + uLightColor * facing * shadow);
  }
  float distance = length(vWorld - uCameraPosition) * uFogDensity;
  float fog = 1.0 - exp(-distance * distance);
  fragColor = vec4(mix(color, uFogColor, clamp(fog, 0.0, 1.0)), base.a);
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

// One triangle covering the screen; the view ray of each pixel picks the gradient colour.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vNdc = corner * 2.0 - 1.0;
  gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
  vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 ray = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  vec3 color = ray.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(ray.y, 0.6))
                            : mix(uSkyHorizon, uGround, clamp(-ray.y * 8.0, 0.0, 1.0));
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
  vCorner = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0 - 1.0;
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
