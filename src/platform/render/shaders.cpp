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
// As few values as possible are interpolated: a software rasteriser stores and sets up
// each one per triangle. The colour is lit here (light times colour interpolates as
// the two would), so the pixel only adds the sun where the shadow lets it through.
out vec4 vBase;                 // colour under the ambient light (and the sun, unshadowed), alpha
#ifdef SHADOWED
out vec4 vSunFog;               // colour under the sun; the fog in w
out vec3 vShadow;
#else
out float vFog;
#endif
#ifdef TEXTURED
out vec2 vUV;
#endif
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
#ifdef TEXTURED
    vUV = aUV;
#endif
    // Light per vertex (the shapes are low poly with smooth normals); only the
    // shadow is looked up per pixel.
    vec3 ambient = vec3(1.0), sun = vec3(0.0);
    if (uLit) {
        vec3 n = normalize(aNormal);
        // Wrapped diffuse: soft toy-like shading, the side away from the sun still shaped.
        float diffuse = clamp(dot(n, uSunDir) * 0.6 + 0.4, 0.0, 1.0);
        ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        sun = uSunColor * diffuse;
    }
    float f = uFogOn ? clamp((length(aPos - uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0) : 0.0;
    float fog = f * f * (3.0 - 2.0 * f);
#ifdef SHADOWED
    vBase = vec4(aColor.rgb * ambient, aColor.a);
    vSunFog = vec4(aColor.rgb * sun, fog);
    // A small push along the normal keeps lit faces from shadowing themselves.
    vShadow = (uShadowMatrix * vec4(aPos + aNormal * uShadowNormalOffset, 1.0)).xyz;
#else
    vBase = vec4(aColor.rgb * (ambient + sun), aColor.a);
    vFog = fog;
#endif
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
in vec4 vBase;
#ifdef SHADOWED
in vec4 vSunFog;
in vec3 vShadow;
#else
in float vFog;
#endif
#ifdef TEXTURED
in vec2 vUV;
#endif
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
#ifdef SHADOWED
    vec4 c = vec4(vBase.rgb + vSunFog.rgb * sunVisibility(), vBase.a);
    float fog = vSunFog.a;
#else
    vec4 c = vBase;
    float fog = vFog;
#endif
#ifdef TEXTURED
    c *= texture(uTex, vUV);
#endif
#ifdef BLENDED
    if (c.a < 0.004) discard;  // (opaque shapes never discard: the depth test then runs first)
#endif
    c.rgb = mix(c.rgb, uFogColor, fog);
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
