/*
 * Supplies the vertex and fragment shader text for lit meshes, the sun's depth map, the sky and
 * the UI. The lit pair has no #version line, because the builder must put that and the #defines in
 * front; the other sources are complete. VERTEX_LIGHT must be defined too, and only without point
 * lights, whose loop needs the per-pixel normal; SHADOWS needs UNLIT at 0, since the vertex stage
 * offsets along a normal. Mesh data enters at locations 0 to 2 and instance data from 3, each row
 * holding its translation in w.
 */
#pragma once

namespace Ostrel::Platform::GlShaders {

// GLSL 3.30 sources of the renderer's programs. Colours are drawn as given (gamma space),
// like the UI, so a colour picked in data is the colour on screen under white light.

// The lit program comes in variants, built by putting #defines before the source (see
// GlBackend::LitProgram): UNLIT, FACETED, SHADOWS and DITHER as 0 or 1, POINT_LIGHTS as a count.
// Without faceting or point lights the sun and the ambient light are worked out per vertex: most
// meshes drawn so have a normal per face, where the light is the same across a triangle anyway,
// and on a rounded one the light blended between corners looks the same at these sizes.
// A software rasteriser runs both sides of every branch and at least one turn of every loop for
// each pixel, so what an instance does not need is compiled out rather than skipped.
inline constexpr const char* LitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
flat out vec3 vEmission;
#if VERTEX_LIGHT
uniform vec3 uSunDirection;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
out vec3 vAmbient;
out float vSunFacing;
#elif !UNLIT
out vec3 vNormal;
#endif
#if SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vShadow; // the sun's projection is orthographic: no divide
#endif
#if DITHER
flat out float vFlags;
#endif
void main() {
    mat4 model = transpose(mat4(iRow0, iRow1, iRow2, vec4(0.0, 0.0, 0.0, 1.0)));
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColor = aColor * iColor;
    vEmission = iEmission.rgb;
#if !UNLIT
    mat3 m3 = mat3(model);
    // For rotation times scale, the inverse transpose is the model matrix over the squared scales.
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vec3 n = normalize(m3 * (aNormal / max(s2, vec3(1e-8))));
#if VERTEX_LIGHT
    vAmbient = mix(uAmbientEquator, n.y >= 0.0 ? uAmbientSky : uAmbientGround, abs(n.y));
    vSunFacing = max(dot(n, -uSunDirection), 0.0);
#else
    vNormal = n;
#endif
#endif
#if SHADOWS
    // Sampling the shadow map a little off the surface keeps lit faces free of acne.
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;
#endif
#if DITHER
    vFlags = iEmission.w;
#endif
    gl_Position = uViewProjection * world;
}
)";

// Dithering compares coverage times 16 with a threshold: a stored 128 gives about 8.03, so cells 0
// to 7 stay and half the pixels are drawn; 0 drops them all and 255 keeps them all. Shadow bias
// moves the compared depth towards the light so a surface does not shade itself. Shadows dim only
// the sun term, never ambient or point light. A point light of range 10 seen from 5 has fade 0.5,
// squared to 0.25, so its range must not be zero. The two fog distances must differ, because their
// difference is a divisor.
inline constexpr const char* LitFragment = R"(
in vec3 vWorld;
in vec4 vColor;
flat in vec3 vEmission;
#if VERTEX_LIGHT
in vec3 vAmbient;
in float vSunFacing;
#elif !UNLIT
in vec3 vNormal;
#endif
#if SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform vec2 uShadowTexel;
#endif
#if DITHER
flat in float vFlags;
#endif
uniform vec3 uEye;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec2 uFogRange; // without fog the range lies far past anything drawn
#if POINT_LIGHTS > 0
uniform vec4 uPointPositionRange[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
#endif
out vec4 fragColor;

#if SHADOWS
float SunVisibility() {
    vec3 p = vShadow * 0.5 + 0.5;
    // Percentage-closer filter: two bilinear compares half a texel apart along a diagonal cover
    // a 3x3 texel footprint but for two corners. Edges come out as soft as with four compares
    // (one per corner) at a few texels per pixel, and each compare is a good share of the
    // software rasteriser's whole pixel cost.
    float z = p.z - uShadowBias;
    vec2 o = vec2(uShadowTexel.x, -uShadowTexel.y) * 0.5;
    float sum = texture(uShadowMap, vec3(p.xy + o, z)) + texture(uShadowMap, vec3(p.xy - o, z));
    // Outside the map is lit; a select, not a branch.
    bool inside = all(greaterThan(p, vec3(0.0))) && all(lessThan(p, vec3(1.0)));
    return inside ? sum * 0.5 : 1.0;
}
#endif

void main() {
#if DITHER
    // A 4x4 ordered pattern leaves out the share of pixels the coverage (bits 4..11) asks for.
    const float bayer[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    float coverage = float((int(vFlags + 0.5) >> 4) & 255) / 255.0;
    ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
    if (coverage * 16.0 <= bayer[cell.y * 4 + cell.x] + 0.5) discard;
#endif
#if UNLIT
    vec3 color = vColor.rgb + vEmission;
#else
#if VERTEX_LIGHT
    vec3 ambient = vAmbient;
    float sunFacing = vSunFacing;
#else
#if FACETED
    // One normal per triangle from the screen-space slope, turned to the side the mesh's own
    // normal faces; a triangle too small to give a slope keeps the smooth normal.
    vec3 facet = cross(dFdx(vWorld), dFdy(vWorld));
    float facetLength2 = dot(facet, facet);
    vec3 f = facet * inversesqrt(max(facetLength2, 1e-30));
    vec3 n = facetLength2 > 1e-20 ? (dot(f, vNormal) < 0.0 ? -f : f) : normalize(vNormal);
#else
    vec3 n = normalize(vNormal);
#endif
    vec3 ambient = mix(uAmbientEquator, n.y >= 0.0 ? uAmbientSky : uAmbientGround, abs(n.y));
    float sunFacing = max(dot(n, -uSunDirection), 0.0);
#endif
#if SHADOWS
    vec3 light = ambient + uSunColor * (sunFacing * mix(1.0 - uShadowStrength, 1.0, SunVisibility()));
#else
    vec3 light = ambient + uSunColor * sunFacing;
#endif
#if POINT_LIGHTS > 0
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 toLight = uPointPositionRange[i].xyz - vWorld;
        float distance = length(toLight);
        float fade = clamp(1.0 - distance / uPointPositionRange[i].w, 0.0, 1.0);
        light += uPointColor[i] * (max(dot(n, toLight / max(distance, 1e-4)), 0.0) * fade * fade);
    }
#endif
    vec3 color = vColor.rgb * light + vEmission;
#endif
    float keep = clamp((uFogRange.y - length(vWorld - uEye)) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    fragColor = vec4(mix(uFogColor, color, keep), vColor.a);
}
)";

// Reads the same position and instance row locations as the lit vertex shader, so one vertex array
// layout serves both passes. The model matrix must be built the same way here as there, or shadows
// would shift away from the meshes that cast them.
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

// Writes no colour, as the depth the rasteriser stores is the whole result. With no discard here,
// a mesh drawn into the map casts a solid shadow whatever its dither coverage.
inline constexpr const char* ShadowFragment = R"(#version 330 core
void main() {}
)";

// Builds one triangle from the vertex index alone, with corners (-1,-1), (3,-1) and (-1,3), which
// covers the screen without a diagonal seam. It reads no attributes, but a core profile still
// needs a vertex array bound, and the draw must have three vertices. Depth comes out as exactly 1,
// so over a buffer cleared to 1 the depth test has to accept equal values. Leaving out the divide
// only scales the perspective direction, which the fragment shader normalizes.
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

// Below the horizon the ground colour takes over fast: a dir.y of -0.1 gives 60 percent, and from
// -1/6 down it is full. The cosines must fall from x to z, since a wider angle has a smaller
// cosine and smoothstep is undefined when its edges are equal or reversed. The glow is already at
// its full 0.25 where the disc begins, so the sum can reach 1.25 and is clamped before mixing. The
// exponent must be positive for pow to be defined at the horizon.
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

// Positions are in pixels from the top left with y down, hence the flipped sign for y. On an 800
// by 600 screen, (400, 150) becomes (0, 0.5). Both screen sizes must be above zero.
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

// The vertex colour tints the texel, alpha included, so a plain white texture lets untextured
// shapes use this same program.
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
