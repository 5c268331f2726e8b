#pragma once

namespace Ostrel::Platform::GlShaders {

// GLSL 3.30 sources of the renderer's programs (the lit one also built with DITHER defined). Colours are drawn as given (gamma space),
// like the UI, so a colour picked in data is the colour on screen under white light.

inline constexpr const char* LitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
flat out float vFlags;
out vec4 vShadow;
void main() {
    mat4 model = transpose(mat4(iRow0, iRow1, iRow2, vec4(0.0, 0.0, 0.0, 1.0)));
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m3 = mat3(model);
    // For rotation times scale, the inverse transpose is the model matrix over the squared scales.
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vec3 n = normalize(m3 * (aNormal / max(s2, vec3(1e-8))));
    vWorld = world.xyz;
    vNormal = n;
    vColor = aColor * iColor;
    vEmission = iEmission.rgb;
    vFlags = iEmission.w;
    // Sampling the shadow map a little off the surface keeps lit faces free of acne.
    vShadow = uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* LitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
flat in float vFlags;
in vec4 vShadow;
uniform vec3 uEye;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform vec2 uShadowTexel;
uniform int uPointCount;
uniform vec4 uPointPositionRange[8];
uniform vec3 uPointColor[8];
out vec4 fragColor;

float SunVisibility() {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Percentage-closer filter: four bilinear compares half a texel apart cover a 3x3 texel
    // footprint with smooth weights, at under half the cost of nine taps on a software rasteriser.
    float z = p.z - uShadowBias;
    vec2 o = uShadowTexel * 0.5;
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), z)) +
                texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), z)) + texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), z));
    return sum * 0.25;
}

void main() {
    int flags = int(vFlags + 0.5);
    // Derivatives only in uniform control flow: the facet normal is computed for every pixel.
    vec3 facet = cross(dFdx(vWorld), dFdy(vWorld));
#ifdef DITHER
    // A 4x4 ordered pattern leaves out the share of pixels the coverage (bits 4..11) asks for.
    const float bayer[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    float coverage = float((flags >> 4) & 255) / 255.0;
    ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
    if (coverage * 16.0 <= bayer[cell.y * 4 + cell.x] + 0.5) discard;
#endif
    vec3 color;
    if ((flags & 1) != 0) {
        color = vColor.rgb + vEmission;
    } else {
        vec3 n = normalize(vNormal);
        if ((flags & 4) != 0 && dot(facet, facet) > 1e-20) {
            vec3 f = normalize(facet);
            n = dot(f, n) < 0.0 ? -f : f;
        }
        vec3 ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
        float sunFacing = max(dot(n, -uSunDirection), 0.0);
        float visibility = ((flags & 2) != 0 || sunFacing <= 0.0) ? 1.0 : SunVisibility();
        vec3 light = ambient + uSunColor * sunFacing * mix(1.0 - uShadowStrength, 1.0, visibility);
        for (int i = 0; i < uPointCount; ++i) {
            vec3 toLight = uPointPositionRange[i].xyz - vWorld;
            float distance = length(toLight);
            float fade = clamp(1.0 - distance / uPointPositionRange[i].w, 0.0, 1.0);
            light += uPointColor[i] * max(dot(n, toLight / max(distance, 1e-4)), 0.0) * fade * fade;
        }
        color = vColor.rgb * light + vEmission;
    }
    if (uFog != 0) {
        float distance = length(vWorld - uEye);
        float keep = clamp((uFogRange.y - distance) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        color = mix(uFogColor, color, keep);
    }
    fragColor = vec4(color, vColor.a);
}
)";

inline constexpr const char* ShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
uniform mat4 uLightViewProjection;
void main() {
    mat4 model = transpose(mat4(iRow0, iRow1, iRow2, vec4(0.0, 0.0, 0.0, 1.0)));
    gl_Position = uLightViewProjection * (model * vec4(aPosition, 1.0));
}
)";

inline constexpr const char* ShadowFragment = R"(#version 330 core
void main() {}
)";

inline constexpr const char* SkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform int uOrthographic;
out vec3 vDirection;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    // The far point minus the eye, before the divide by w, is linear across the screen, so the
    // per-pixel work is one normalize (orthographic views look one way everywhere).
    vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
    vDirection = uOrthographic != 0 ? farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w : farPoint.xyz - uEye * farPoint.w;
    // On the far plane, so the depth test lets the sky through only where nothing was drawn.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* SkyFragment = R"(#version 330 core
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec4 uSunColor;
uniform vec3 uSunCosines; // cosines of the disc's inner edge, its outer edge and the glow's edge
uniform float uInverseExponent;
uniform vec3 uSunDirection;
uniform int uSun;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vDirection);
    vec3 color;
    if (dir.y >= 0.0) color = mix(uHorizon, uTop, pow(dir.y, uInverseExponent));
    else color = mix(uHorizon, uGround, clamp(-dir.y * 6.0, 0.0, 1.0));
    if (uSun != 0) {
        float facing = dot(dir, -uSunDirection);
        float disc = smoothstep(uSunCosines.y, uSunCosines.x, facing);
        float glow = 0.25 * smoothstep(uSunCosines.z, uSunCosines.y, facing);
        color = mix(color, uSunColor.rgb, clamp((disc + glow) * uSunColor.a, 0.0, 1.0));
    }
    fragColor = vec4(color, 1.0);
}
)";

inline constexpr const char* UiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* UiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

} // namespace Ostrel::Platform::GlShaders
