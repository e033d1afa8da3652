// The renderer's GLSL ES 3.00 programs. Vertices of shapes arrive in world space
// (batched or streamed), so no model matrix is needed.
#include "platform/render/gl_program.h"

namespace bb::gl {

const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;     // orthographic: no divide needed
uniform vec3 uCameraPos;
uniform float uShadowNormalOffset;
uniform bool uLit;
uniform bool uFogOn;
uniform vec3 uSunDir;           // towards the sun
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec2 uFogRange;
out vec2 vUV;
out vec4 vColor;
out vec3 vShadow;
out vec3 vAmbient;
out vec3 vSun;
out float vFog;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vUV = aUV;
    vColor = aColor;
    // Light per vertex (the shapes are low poly with smooth normals); only the
    // shadow is looked up per pixel.
    if (uLit) {
        vec3 n = normalize(aNormal);
        // Wrapped diffuse: soft toy-like shading, the side away from the sun still shaped.
        float diffuse = clamp(dot(n, uSunDir) * 0.6 + 0.4, 0.0, 1.0);
        vAmbient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vSun = uSunColor * diffuse;
    } else {
        vAmbient = vec3(1.0);
        vSun = vec3(0.0);
    }
    // A small push along the normal keeps lit faces from shadowing themselves.
    vShadow = (uShadowMatrix * vec4(aPos + aNormal * uShadowNormalOffset, 1.0)).xyz;
    float f = uFogOn ? clamp((length(aPos - uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0) : 0.0;
    vFog = f * f * (3.0 - 2.0 * f);
}
)";

// Full precision throughout: the shadow map's coordinates need it (at half precision
// they resolve half a texel of a 1024 map and a few centimetres of depth, and shadow
// edges come out dithered), and a software rasteriser, which has no half-precision
// arithmetic, would otherwise convert every value to it and back.
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec3 uFogColor;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
in vec2 vUV;
in vec4 vColor;
in vec3 vShadow;
in vec3 vAmbient;
in vec3 vSun;
in float vFog;
out vec4 fragColor;

#ifdef SHADOWED
float sunVisibility() {
    vec3 p = vShadow;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four bilinear comparisons around the point: a soft edge about three texels wide.
    vec2 d = uShadowTexel * 0.75;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), p.z));
    s += texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), p.z));
    return mix(1.0, s * 0.25, uShadowStrength);
}
#endif

void main() {
#ifdef TEXTURED
    vec4 c = texture(uTex, vUV) * vColor;
#else
    vec4 c = vColor;
#endif
#ifdef BLENDED
    if (c.a < 0.004) discard;  // (opaque shapes never discard: the depth test then runs first)
#endif
#ifdef SHADOWED
    c.rgb *= vAmbient + vSun * sunVisibility();
#else
    c.rgb *= vAmbient + vSun;
#endif
    c.rgb = mix(c.rgb, uFogColor, vFog);
    fragColor = c;
}
)";

const char* const kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// The sky's gradient is worked out per vertex and only interpolated per pixel, so a
// full-screen pass costs little more than a clear on a software rasteriser. For a
// perspective view the vertices are a dome around the camera whose rings follow
// heights of the gradient (renderer.cpp: dense just above the horizon, where it rises
// steepest, and one ring on the horizon itself, where it bends); for an orthographic
// view, whose gradient barely changes across the screen, they are the screen's corners.
const char* const kSkyVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;  // dome: a unit direction; screen: clip-space x, y
uniform bool uDome;
uniform mat4 uViewProj;             // dome: the camera's turn and projection, no move
uniform mat4 uInvViewProj;          // screen
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
out mediump vec3 vColor;
void main() {
    vec3 dir;
    if (uDome) {
        dir = aPos;
        gl_Position = uViewProj * vec4(aPos, 1.0);
        // Just short of the far plane: drawn after the opaque shapes, only where none is.
        gl_Position.z = gl_Position.w * 0.99999;
    } else {
        vec4 far = uInvViewProj * vec4(aPos.xy, 1.0, 1.0);
        dir = normalize(far.xyz / far.w - uCameraPos);
        gl_Position = vec4(aPos.xy, 0.99999, 1.0);
    }
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 c = mix(uHorizon, uTop, pow(up, 0.55));
    // Below the horizon the sky settles a touch darker, as haze over the ground.
    vColor = mix(c, uHorizon * 0.94, clamp(-dir.y * 4.0, 0.0, 1.0));
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

const char* const kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Built twice: with TEXTURED, and without for plain colour (a dimming panel over the
// whole window, a panel's fill), which then costs no texture fetch per pixel.
const char* const kOverlayFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in highp vec2 vUV;  // a kept 3D view is stretched with it: a texel is 1/1280 of it
in vec4 vColor;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    fragColor = texture(uTex, vUV) * vColor;
#else
    fragColor = vColor;
#endif
}
)";

}  // namespace bb::gl
