#pragma once
// The scene's shader sources, in the subset shared by GL 3.3 core and GLES 3.0, and the
// materials' numbers their surfaces read. The mesh shaders are built once per picture quality
// with a few #define lines in front (POINT_LIGHTS, SHADOW_CASCADES, SHADOW_TAPS, SURFACES), once
// more skinned (SKINNED, MAX_JOINTS, SKIN_MATERIAL, after kSkinBlend) and once for the merged static cells
// (STATIC_CELLS: already in the world, untinted).

namespace platform::render::detail {

// A skinned vertex's blend of its joints, put in front of the vertex shaders that skin (the
// view's and the shadow maps'), so a figure's shadow falls where the figure stands.
inline constexpr const char* kSkinBlend = R"(
layout(location = 13) in vec4 aJoints;
layout(location = 14) in vec4 aWeights;
// Rest pose to world, three rows a joint (the fourth is always 0 0 0 1). The software driver
// reads an array at a vertex's own index one number at a time, so the rows it need not read
// are a quarter of a figure's vertex work.
uniform vec4 uJointRows[3 * MAX_JOINTS];

vec4 blendedRow(int row) {
    return uJointRows[3 * int(aJoints.x) + row] * aWeights.x +
           uJointRows[3 * int(aJoints.y) + row] * aWeights.y +
           uJointRows[3 * int(aJoints.z) + row] * aWeights.z +
           uJointRows[3 * int(aJoints.w) + row] * aWeights.w;
}
)";

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormalMat0;
layout(location = 8) in vec3 aNormalMat1;
layout(location = 9) in vec3 aNormalMat2;
layout(location = 10) in vec4 aTint;
layout(location = 11) in vec4 aSurface;          // material / 255, occlusion, height in the mesh
layout(location = 12) in vec4 aInstanceSurface;  // material / 255, occlusion
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
#if SURFACES > 0
// Every material is the same few layers with its own numbers, four per material: courses of
// blocks with joints, a broad noise and a fine one. One path for all keeps the software
// rasterizer from paying for every material at every pixel.
//   [0] block width, block height (m), row shift (-1: random), joint brightness
//   [1] joint width, joint height (fractions of a block), block brightness spread, mean offset
//   [2] broad noise frequency (1/m), amplitude, fine noise frequency, amplitude
//   [3] noise stretch along u, along v, green shift, sun highlight
uniform vec4 uSurface[64];
#if !STATIC_CELLS
out vec3 vPattern;
out vec3 vPatternNormal;
#endif
flat out int vMaterial;
flat out vec4 vCourse;
flat out vec4 vJoints;
flat out vec4 vGrain;
flat out vec4 vExtra;
#endif
out float vAmbient;
#if SHADOW_CASCADES > 0
uniform mat4 uShadowMatrix[SHADOW_CASCADES];
uniform float uShadowNormalOffset[SHADOW_CASCADES];
out vec3 vShadow0;
#if SHADOW_CASCADES > 1
out vec3 vShadow1;
#endif
#endif
void main() {
#if SKINNED
    // Limbs scale evenly, so the blended matrix turns normals as it turns the surface.
    vec4 r0 = blendedRow(0), r1 = blendedRow(1), r2 = blendedRow(2);
    vec4 rest = vec4(aPosition, 1.0);
    vec4 world = vec4(dot(r0, rest), dot(r1, rest), dot(r2, rest), 1.0);
    vNormal = vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal));
#elif STATIC_CELLS
    vec4 world = vec4(aPosition, 1.0);
    vNormal = aNormal;
#else
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vNormal = mat3(aNormalMat0, aNormalMat1, aNormalMat2) * aNormal;
#endif
    vWorld = world.xyz;
#if STATIC_CELLS
    vColor = aColor;
#else
    vColor = aColor * aTint;
#endif
#if SURFACES > 0
    // Patterns stick to the object in metres. Merged statics are in world space already, so
    // their patterns read the world position and normal.
#if !STATIC_CELLS
    vPattern = aPosition * vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz));
    vPatternNormal = aNormal;
#endif
    vMaterial = int(floor((aSurface.x + aInstanceSurface.x) * 255.0 + 0.5));
    vCourse = uSurface[vMaterial * 4];
    vJoints = uSurface[vMaterial * 4 + 1];
    vGrain = uSurface[vMaterial * 4 + 2];
    vExtra = uSurface[vMaterial * 4 + 3];
#endif
    float occlusion = aSurface.y + aInstanceSurface.y;
    vAmbient = 1.0 - occlusion * (1.0 - aSurface.z);
#if SHADOW_CASCADES > 0
    vec3 n = normalize(vNormal);
    vShadow0 = (uShadowMatrix[0] * vec4(vWorld + n * uShadowNormalOffset[0], 1.0)).xyz;
#if SHADOW_CASCADES > 1
    vShadow1 = (uShadowMatrix[1] * vec4(vWorld + n * uShadowNormalOffset[1], 1.0)).xyz;
#endif
#endif
    gl_Position = uViewProjection * world;
}
)";

// The numbers of each material's layers, as uSurface above reads them, in the order of
// modelMaterialNames() (MeshRenderer's, then the ones of people). Sizes in metres, so a wall reads the same on every building.
struct SurfaceLayers {
    float course[4];  // block width, height, row shift (-1 random), joint brightness
    float joints[4];  // joint width, height (of a block), block spread, mean offset
    float grain[4];   // broad noise frequency, amplitude, fine frequency, amplitude
    float extra[4];   // noise stretch u, v, green shift, sun highlight
};

inline constexpr SurfaceLayers kSurfaces[] = {
    // plain: the flat colour
    {{1, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 0, 0}},
    // plaster: broad blotches and a finer trowel mottle
    {{1, 1, 0, 0}, {0, 0, 0, 0}, {0.8f, 0.20f, 4.0f, 0.10f}, {1, 1, 0, 0}},
    // stone: courses of uneven blocks with dark joints
    {{0.7f, 0.4f, -1, -0.22f}, {0.03f, 0.05f, 0.16f, 0.03f}, {0.5f, 0.06f, 9.0f, 0.10f}, {1, 1, 0, 0}},
    // concrete: cast panels with seams, a faint mottle
    {{3.0f, 1.5f, 0, -0.18f}, {0.006f, 0.012f, 0.05f, 0.01f}, {0.9f, 0.10f, 7.0f, 0.08f}, {1, 1, 0, 0}},
    // brick: running bond with light mortar
    {{0.25f, 0.1f, 0.5f, 0.22f}, {0.025f, 0.07f, 0.2f, -0.04f}, {0.7f, 0.10f, 1, 0}, {1, 1, 0, 0}},
    // earth: clods and dust
    {{1, 1, 0, 0}, {0, 0, 0, 0}, {1.6f, 0.26f, 8.0f, 0.18f}, {1, 1, 0, 0}},
    // asphalt: worn patches and grit
    {{1, 1, 0, 0}, {0, 0, 0, 0}, {0.8f, 0.14f, 6.0f, 0.16f}, {1, 1, 0, 0}},
    // metal: sheets with seams, streaks running down, a sun highlight
    {{1.0f, 2.0f, 0, -0.2f}, {0.008f, 0.004f, 0.14f, 0.01f}, {1.0f, 0.14f, 1, 0}, {6, 0.5f, 0, 0.35f}},
    // wood: planks with grain
    {{1000, 0.15f, -1, -0.25f}, {0, 0.04f, 0.12f, 0.02f}, {1.0f, 0.16f, 1, 0}, {1.5f, 45, 0, 0}},
    // grass: tufts and bare patches, greener where thicker
    {{1, 1, 0, 0}, {0, 0, 0, 0}, {1.2f, 0.30f, 10.0f, 0.22f}, {1, 1, 1, 0}},
    // cloth: panels with darker seams, folds, and a weave of threads near enough to see
    {{0.22f, 0.30f, 0, -0.16f}, {0.03f, 0.02f, 0.05f, 0.01f}, {3.0f, 0.10f, 90.0f, 0.12f}, {1, 6, 0, 0}},
    // skin: a little variation, no pattern
    {{1, 1, 0, 0}, {0, 0, 0, 0}, {4.0f, 0.05f, 25.0f, 0.03f}, {1, 1, 0, 0}},
    // leather: stitched panels, creases, a dull sheen
    {{0.18f, 0.12f, 0, -0.2f}, {0.02f, 0.03f, 0.06f, 0.0f}, {6.0f, 0.12f, 40.0f, 0.06f}, {1, 1, 0, 0.08f}},
    // rubber: soles and pads, a faint grit
    {{1, 1, 0, 0}, {0, 0, 0, 0}, {3.0f, 0.06f, 50.0f, 0.05f}, {1, 1, 0, 0}},
    // hair: strands running down
    {{1, 1, 0, 0}, {0, 0, 0, 0}, {6.0f, 0.16f, 60.0f, 0.14f}, {8, 0.5f, 0, 0.05f}},
    // eye: wet, with the sun caught in it
    {{1, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 0, 0.6f}},
};
// One entry per material name, four vectors each: uSurface[64].
inline constexpr int kSurfaceVectors = int(sizeof(kSurfaces) / (4 * sizeof(float)));
static_assert(sizeof(kSurfaces) / sizeof(kSurfaces[0]) == 16, "one entry per material name");
static_assert(kSurfaceVectors == 64, "the length of uSurface");

inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
#if SURFACES > 0
#if STATIC_CELLS
#define vPattern vWorld
#define vPatternNormal vNormal
#else
in vec3 vPattern;
in vec3 vPatternNormal;
#endif
flat in int vMaterial;
flat in vec4 vCourse;
flat in vec4 vJoints;
flat in vec4 vGrain;
flat in vec4 vExtra;
uniform mediump sampler2D uNoise;  // 256 × 256 random values
#endif
in float vAmbient;
uniform vec3 uTowardSun;
uniform vec3 uSunColor;
uniform vec3 uAmbientAbove;  // the ambient light of a face turned to the sky
uniform vec3 uAmbientBelow;  // of one turned to the ground
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on (0 or 1)
uniform int uLightCount;
uniform vec4 uLightPosition[4];  // xyz, range
uniform vec3 uLightColor[4];     // colour × intensity
out vec4 fragColor;

#if SHADOW_CASCADES > 0
in vec3 vShadow0;
#if SHADOW_CASCADES > 1
in vec3 vShadow1;
#endif
uniform mediump sampler2DShadow uShadowMap;
uniform vec4 uShadowRange;  // far depth of cascade 0, of the last, fade start, texel (atlas u)
uniform vec3 uViewForward;

float shadowTap(vec3 c, vec2 offset, float cascade) {
    float margin = 1.5 * uShadowRange.w;
    float lo = cascade / float(SHADOW_CASCADES) + margin;
    float hi = (cascade + 1.0) / float(SHADOW_CASCADES) - margin;
    vec2 uv = vec2(clamp(c.x + offset.x, lo, hi), c.y + offset.y);
    return texture(uShadowMap, vec3(uv, c.z));
}

#if SHADOW_TAPS == 2
// sin(pi x) for x in [-1, 1): a parabola, bent once more; the driver's own sine and cosine
// cost more than both shadow lookups together.
float sinPi(float x) {
    float s = 4.0 * x * (1.0 - abs(x));
    return s * (0.775 + 0.225 * abs(s));
}

// A unit step turned by `turns` (0 to 1) of a full circle.
vec2 turnedStep(float turns) {
    float x = 2.0 * turns - 1.0;  // the angle over pi, from -1 to 1
    float y = x + 0.5;
    y -= 2.0 * step(1.0, y);
    return vec2(sinPi(y), sinPi(x));  // cos, sin
}
#endif

float sunShadow() {
    float depth = dot(vWorld - uEye, uViewForward);
    if (depth > uShadowRange.y) return 1.0;
    vec3 c = vShadow0;
    float cascade = 0.0;
#if SHADOW_CASCADES > 1
    if (depth > uShadowRange.x) {
        c = vShadow1;
        cascade = 1.0;
    }
#endif
    if (c.z >= 1.0) return 1.0;
    vec2 t = vec2(uShadowRange.w, uShadowRange.w * float(SHADOW_CASCADES));
#if SHADOW_TAPS >= 4
    float lit = 0.25 * (shadowTap(c, vec2(-0.5, -0.5) * t, cascade) + shadowTap(c, vec2(0.5, -0.5) * t, cascade) +
                        shadowTap(c, vec2(-0.5, 0.5) * t, cascade) + shadowTap(c, vec2(0.5, 0.5) * t, cascade));
#elif SHADOW_TAPS == 2
    // Two lookups a texel either side, turned from pixel to pixel: the edge no longer follows the
    // map's texel rows, and what grain is left the smoothing pass evens out.
    float turns = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    vec2 d = turnedStep(turns) * t;
    float lit = 0.5 * (shadowTap(c, d, cascade) + shadowTap(c, -d, cascade));
#else
    float lit = shadowTap(c, vec2(0.0), cascade);
#endif
    return mix(lit, 1.0, smoothstep(uShadowRange.z, uShadowRange.y, depth));
}
#endif

#if SURFACES > 0
float hash(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

// Value noise with one lattice point per metre / frequency, around 0.
float noise(vec2 p) { return texture(uNoise, p * (1.0 / 256.0)).r - 0.5; }

// How much of a pattern of this period (metres) survives the pixel's footprint: none once
// it would alias, so far surfaces settle on their mean colour instead of shimmering.
float keep(float period, float footprint) {
    return 1.0 - smoothstep(0.3 * period, 0.7 * period, footprint);
}

// Walls get (along the wall, up), floors and roofs (x, z).
vec2 surfaceCoords(vec3 p, vec3 n) {
    vec3 a = abs(n);
    if (a.y >= a.x && a.y >= a.z) return p.xz;
    return a.x >= a.z ? vec2(p.z, p.y) : vec2(p.x, p.y);
}

// How much of the stretch of cells from 0 to x lies in the joints (`width` at either end of
// each cell).
vec2 jointsUpTo(vec2 x, vec2 width) {
    vec2 f = fract(x);
    return floor(x) * 2.0 * width + min(f, width) + max(f - (1.0 - width), 0.0);
}

// Joint lines of a course pattern: the share of the pixel's footprint (`reach`, cells each
// side) that lies in a joint. Thin joints sampled at pixel centres would beat against the
// pixel grid in bands across a far wall.
float joint(vec2 cell, vec2 width, vec2 reach) {
    vec2 inJoint = (jointsUpTo(cell + reach, width) - jointsUpTo(cell - reach, width)) / (2.0 * reach);
    return 1.0 - (1.0 - inJoint.x) * (1.0 - inJoint.y);
}

float surfaceShade(vec2 uv, float footprint) {
    vec4 course = vCourse;
    vec4 joints = vJoints;
    vec4 grain = vGrain;
    vec2 stretch = vExtra.xy;
    float row = floor(uv.y / course.y);
    float shift = course.z < -0.5 ? hash(vec2(row, 7.0)) : course.z * mod(row, 2.0);
    vec2 cell = vec2(uv.x / course.x + shift, uv.y / course.y);
    float face = joints.z * (hash(vec2(floor(cell.x), row)) - 0.5);
    vec2 reach = max(vec2(0.5 * footprint) / course.xy, vec2(1e-4));
    float s = mix(face, course.w, joint(fract(cell), joints.xy, reach)) * keep(min(course.x, course.y), footprint);
    vec2 p = uv * stretch;
    float broad = max(stretch.x, stretch.y);
    // A layer the footprint has already faded out is not read at all.
    float keepBroad = keep(1.0 / (grain.x * broad), footprint);
    if (keepBroad > 0.0) s += grain.y * noise(p * grain.x) * keepBroad;
#if SURFACES > 1
    float keepFine = grain.w > 0.0 ? keep(1.0 / (grain.z * broad), footprint) : 0.0;
    if (keepFine > 0.0) s += grain.w * noise(p * grain.z) * keepFine;
#endif
    return s + joints.w;
}

vec3 surfaceColor(vec3 base, float distanceToEye) {
    // Past 100 m every pattern has settled on its colour.
    if (vMaterial == 0 || distanceToEye >= 100.0) return base;
    vec2 uv = surfaceCoords(vPattern, vPatternNormal);
    vec2 w = fwidth(uv);
    float footprint = max(max(w.x, w.y), distanceToEye * 0.0008);
    float s = surfaceShade(uv, footprint) * (1.0 - smoothstep(60.0, 100.0, distanceToEye));
    float green = vExtra.z;
    return base * (1.0 + s) * vec3(1.0 - 0.5 * green * s, 1.0, 1.0 - green * s);
}

#endif

// How much the sun lights a surface facing `n`. Skin passes light on under its surface, so its
// lit side wraps a little past where the sun stops reaching.
float sunFacing(vec3 n) {
    float facing = dot(n, uTowardSun);
#if SURFACES > 0
    if (vMaterial == SKIN_MATERIAL) return clamp((facing + 0.3) / 1.3, 0.0, 1.0);
#endif
    return max(facing, 0.0);
}
// The sky lights a face from above, the ground's bounce from below, a wall half and half.
vec3 skyAmbient(vec3 n) { return mix(uAmbientBelow, uAmbientAbove, 0.5 + 0.5 * n.y); }

#if POINT_LIGHTS > 0
// The point lights' sum, eased off as the light already there (`steady`) nears what a surface
// can show: a muzzle flash brightens a close wall or fighter without burning it to one flat
// colour, while a faint light far off keeps nearly all of itself.
vec3 nearbyLight(vec3 n, vec3 steady) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 d = uLightPosition[i].xyz - vWorld;
        float r = uLightPosition[i].w;
        float fall = clamp(1.0 - dot(d, d) / (r * r), 0.0, 1.0);
        float facing = max(dot(n, normalize(d)), 0.0);
        sum += uLightColor[i] * (fall * fall * facing);
    }
    float strongest = max(sum.r, max(sum.g, sum.b));
    float room = max(1.3 - max(steady.r, max(steady.g, steady.b)), 0.25);
    return sum / (1.0 + strongest / room);
}
#endif

void main() {
    vec3 n = normalize(vNormal);
    float distanceToEye = distance(vWorld, uEye);
#if SURFACES > 0
    vec3 base = surfaceColor(vColor.rgb, distanceToEye);
#else
    vec3 base = vColor.rgb;
#endif
    float sun = sunFacing(n);
#if SHADOW_CASCADES > 0
    if (sun > 0.0) sun *= sunShadow();
#endif
    vec3 light = skyAmbient(n) * vAmbient + uSunColor * sun;
#if POINT_LIGHTS > 0
    light += nearbyLight(n, light);
#endif
    vec3 lit = base * light;
#if SURFACES > 0
    float shine = vExtra.w;
    if (shine > 0.0) {
        // The software driver runs this at every pixel whatever the branch says: squares
        // instead of pow, and the view direction from the distance already known.
        vec3 h = normalize(uTowardSun + (uEye - vWorld) / max(distanceToEye, 1e-4));
        float nh = max(dot(n, h), 0.0);
        float nh2 = nh * nh, nh4 = nh2 * nh2, nh8 = nh4 * nh4;
        lit += uSunColor * (shine * sun * nh8 * nh8 * nh8);
    }
#endif
    float fog = uFog.z * clamp((distanceToEye - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog), vColor.a);
}
)";

// Depth only, for the sun's shadow maps.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// Depth only, for the merged static cells: already in the world.
inline constexpr const char* kStaticDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * vec4(aPosition, 1.0); }
)";

// Depth only, skinned: put after kSkinBlend, as the skinned mesh shader is.
inline constexpr const char* kSkinnedDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
void main() {
    vec4 rest = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(blendedRow(0), rest), dot(blendedRow(1), rest), dot(blendedRow(2), rest));
    gl_Position = uLightViewProjection * vec4(world, 1.0);
}
)";

// The colour is a constant because only the depth that rasterization writes matters; the stage
// exists since an ES 3.0 program does not link without a fragment shader. Neither depth stage
// reads vertex colour or alpha, so a see-through surface drawn with them casts the same shadow as
// a solid one.
inline constexpr const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Makes one triangle from gl_VertexID alone: vertices 0, 1 and 2 land on (-1, -1), (3, -1) and
// (-1, 3), which covers the view with no diagonal seam. Draw three vertices without attributes; a
// core context still needs a vertex array bound. Depth here is the middle of the range, so a depth
// test could reject it. The sky shader below builds the same triangle at depth 1, which passes
// against a buffer cleared to 1 only with a less-or-equal test. The smoothing shader fetches
// texels by gl_FragCoord, so its source and target must match in size.
inline constexpr const char* kFullScreenVertex = R"(
out vec2 vNdc;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 0.0, 1.0);
}
)";

// The sky's view directions come from the corners: on the far plane they change linearly
// across the screen, so the fragments only normalize them. It lies on the far plane and is
// drawn after the geometry, so only the pixels nothing covers pay for it.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
out vec3 vDirection;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 ndc = corner * 2.0 - 1.0;
    vec4 far = uInverseViewProjection * vec4(ndc, 1.0, 1.0);
    vDirection = far.xyz / far.w - uEye;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// Horizon in the fog's colour (far buildings fade into it), up to the top colour, the sun as
// a disc in a soft glow, and clouds on a flat layer overhead that thin out toward the horizon
// so the haze meets the city there alone.
inline constexpr const char* kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uTowardSun;
uniform vec3 uSunColor;
uniform float uClouds;      // share of the sky covered
uniform vec3 uCloudColor;
uniform vec2 uCloudOffset;  // drift of the layer, in noise cells
uniform mediump sampler2D uNoise;
out vec4 fragColor;

// The noise between its lattice points eased (one lookup, no creases along the texels).
float cloudNoise(vec2 p) {
    vec2 cell = floor(p), f = p - cell;
    return texture(uNoise, (cell + f * f * (3.0 - 2.0 * f) + 0.5) * (1.0 / 256.0)).r;
}

// Density of the layer along `dir` (looking up), 0 in the open: two scales of the noise, the
// finer one cut into the edges.
float cloudDensity(vec3 dir) {
    vec2 p = dir.xz / max(dir.y, 0.05) * 1.6 + uCloudOffset;
    float n = 0.65 * cloudNoise(p) + 0.35 * cloudNoise(p * 3.0 + 17.0);
    float edge = 1.0 - uClouds;
    return smoothstep(edge - 0.08, edge + 0.22, n) * smoothstep(0.03, 0.25, dir.y);
}

void main() {
    vec3 dir = normalize(vDirection);
    // Roots instead of pow: the software driver takes a logarithm and an exponential for each
    // pow, at every sky pixel and for both sides of the choice.
    float up = abs(dir.y), root4 = sqrt(sqrt(up)), root8 = sqrt(root4);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, sqrt(up) * root8)  // about up^0.6
                          : mix(uHorizon, uGround, root4 * root8);  // about up^0.35
    float t = max(dot(dir, uTowardSun), 0.0);
    float t4 = (t * t) * (t * t);
    float t16 = (t4 * t4) * (t4 * t4);
    float t64 = (t16 * t16) * (t16 * t16);
    float disc = smoothstep(0.9990, 0.9994, t);
    vec3 sunTint = uSunColor / max(max(uSunColor.r, uSunColor.g), max(uSunColor.b, 1e-3));
    c = mix(c, mix(vec3(1.0, 0.98, 0.92), sunTint, 0.25), disc);
    if (uClouds > 0.0 && dir.y > 0.03) {
        float density = cloudDensity(dir);
        // Lit toward the sun, greyer away from it and where thick.
        vec3 cloud = mix(uHorizon * 0.82, uCloudColor, 0.55 + 0.3 * t - 0.25 * density);
        c = mix(c, cloud, 0.9 * density);
    }
    float glow = 0.3 * t16 + 0.3 * t64;
    c += uSunColor * (glow * step(-0.02, dir.y));
    fragColor = vec4(c, 1.0);
}
)";

// Edge smoothing on the finished view (FXAA in its compact form): blends along the local
// edge direction where the contrast is high enough to show stair steps.
inline constexpr const char* kFxaaFragment = R"(
uniform sampler2D uColor;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
ivec2 last;
vec3 at(ivec2 p) { return texelFetch(uColor, clamp(p, ivec2(0), last), 0).rgb; }

// The mean of two bilinear reads at -o and +o texels from the centre (|o| under one texel),
// from the 3 x 3 texels around it: the sum of two mirrored reads weighs both axial pairs and
// one diagonal pair, so nine plain fetches stand in for the filtered ones.
vec3 mirroredReads(vec2 o, vec3 m, vec3 axisX, vec3 axisY, vec3 diagonal) {
    vec2 w = abs(o);
    return m * ((1.0 - w.x) * (1.0 - w.y)) + axisX * (0.5 * w.x * (1.0 - w.y)) +
           axisY * (0.5 * (1.0 - w.x) * w.y) + diagonal * (0.5 * w.x * w.y);
}

void main() {
    last = textureSize(uColor, 0) - 1;
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 m = at(p);
    vec3 cNW = at(p + ivec2(-1, -1)), cNE = at(p + ivec2(1, -1));
    vec3 cSW = at(p + ivec2(-1, 1)), cSE = at(p + ivec2(1, 1));
    float lNW = luma(cNW), lNE = luma(cNE), lSW = luma(cSW), lSE = luma(cSE);
    float lM = luma(m);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    // The software driver runs both sides of a branch, so nothing is skipped: the blend is
    // chosen, not branched to.
    bool contrast = lMax - lMin >= max(0.04, lMax * 0.125);
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    vec2 o = clamp(dir * scale, vec2(-4.0), vec2(4.0)) * (1.0 / 6.0);
    vec3 axisX = at(p + ivec2(-1, 0)) + at(p + ivec2(1, 0));
    vec3 axisY = at(p + ivec2(0, -1)) + at(p + ivec2(0, 1));
    vec3 diagonal = o.x * o.y >= 0.0 ? cNW + cSE : cNE + cSW;
    vec3 a = mirroredReads(o, m, axisX, axisY, diagonal);
    float la = luma(a);
    bool edge = contrast && la >= lMin && la <= lMax;
    fragColor = vec4(edge ? a : m, 1.0);
}
)";

}  // namespace platform::render::detail
