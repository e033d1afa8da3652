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
uniform mat4 uShadowMatrix;
uniform vec3 uCameraPos;
uniform float uShadowNormalOffset;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadow;
out float vDist;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vNormal = aNormal;
    vUV = aUV;
    vColor = aColor;
    // A small push along the normal keeps lit faces from shadowing themselves.
    vShadow = uShadowMatrix * vec4(aPos + aNormal * uShadowNormalOffset, 1.0);
    vDist = length(aPos - uCameraPos);
}
)";

const char* const kMeshFragment = R"(#version 300 es
precision mediump float;
precision mediump sampler2DShadow;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform bool uLit;
uniform bool uShadows;
uniform bool uFogOn;
uniform vec3 uSunDir;          // towards the sun
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadow;
in float vDist;
out vec4 fragColor;

float sunVisibility() {
    vec3 p = vShadow.xyz / vShadow.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // 3 × 3 taps of bilinear comparisons: a soft edge two texels wide.
    float s = 0.0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            s += texture(uShadowMap, vec3(p.xy + vec2(float(i), float(j)) * uShadowTexel * 1.25, p.z));
    return s / 9.0;
}

void main() {
    vec4 c = texture(uTex, vUV) * vColor;
    if (c.a < 0.004) discard;
    if (uLit) {
        vec3 n = normalize(vNormal);
        // Wrapped diffuse: soft toy-like shading, the side away from the sun still shaped.
        float nl = dot(n, uSunDir);
        float diffuse = clamp(nl * 0.6 + 0.4, 0.0, 1.0);
        float vis = uShadows ? mix(1.0, sunVisibility(), uShadowStrength) : 1.0;
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        c.rgb *= ambient + uSunColor * diffuse * vis;
    }
    if (uFogOn) {
        float f = clamp((vDist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        c.rgb = mix(c.rgb, uFogColor, f * f * (3.0 - 2.0 * f));
    }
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

const char* const kSkyVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
out vec2 vNdc;
void main() {
    vNdc = aPos.xy;
    gl_Position = vec4(aPos.xy, 0.9999, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision highp float;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
in vec2 vNdc;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 c = mix(uHorizon, uTop, pow(up, 0.55));
    // Below the horizon the sky settles a touch darker, as haze over the ground.
    c = mix(c, uHorizon * 0.94, clamp(-dir.y * 4.0, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
}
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

const char* const kOverlayFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV) * vColor; }
)";

}  // namespace bb::gl
