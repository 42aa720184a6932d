#include "platform/render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/math/portable_math.h"

namespace platform::render {
namespace {

// Around the y axis and pole to pole, finest first: each level is for a round mesh small
// enough on screen that the finer one would show no difference.
struct Detail {
    int segments, rings;
};
// The order is relied on: entry i describes level i of every round mesh, and levelForRadius()
// expects the segment counts to fall.
constexpr Detail kDetails[] = {{12, 8}, {8, 6}, {6, 4}, {4, 4}};

class Builder {
public:
    uint32_t vertex(Vec3 p, Vec3 n, Color tint = Color::white()) {
        mesh_.vertices.push_back({p, n.normalized(), tint});
        return uint32_t(mesh_.vertices.size() - 1);
    }
    // Any winding; finish() turns every triangle to face along its vertices' normals.
    void triangle(uint32_t a, uint32_t b, uint32_t c) { mesh_.indices.insert(mesh_.indices.end(), {a, b, c}); }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    MeshData finish() {
        orientTriangles();
        computeBounds();
        return std::move(mesh_);
    }

private:
    // Front faces wind counter-clockwise on screen; in left-handed axes that is
    // cross(b - a, c - a) pointing against the outward normal.
    void orientTriangles() {
        auto& v = mesh_.vertices;
        auto& idx = mesh_.indices;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            Vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
            Vec3 n = v[idx[i]].normal + v[idx[i + 1]].normal + v[idx[i + 2]].normal;
            // Swapping two corners reverses the winding. The flat faces show the need: their
            // corners run so that the cross product points along the normal, so both triangles are
            // swapped.
            if (dot(cross(b - a, c - a), n) > 0) std::swap(idx[i + 1], idx[i + 2]);
        }
    }
    void computeBounds() {
        // The limits start inside out, so the first vertex replaces both.
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (auto& vx : mesh_.vertices) {
            lo = {std::min(lo.x, vx.position.x), std::min(lo.y, vx.position.y), std::min(lo.z, vx.position.z)};
            hi = {std::max(hi.x, vx.position.x), std::max(hi.y, vx.position.y), std::max(hi.z, vx.position.z)};
        }
        mesh_.boundsMin = lo;
        mesh_.boundsMax = hi;
    }
    MeshData mesh_;
};

// u and v are half edges, and the face looks along cross(u, v): swapping them turns it round. Each
// face has four vertices of its own, so the normals of neighbouring faces do not blend and box
// edges stay sharp.
void addFlatFace(Builder& b, Vec3 centre, Vec3 u, Vec3 v) {
    Vec3 n = cross(u, v);
    b.quad(b.vertex(centre - u - v, n), b.vertex(centre + u - v, n), b.vertex(centre + u + v, n),
           b.vertex(centre - u + v, n));
}

MeshData makeBox() {
    Builder b;
    const Vec3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
    addFlatFace(b, x, y, z);
    addFlatFace(b, -x, z, y);
    addFlatFace(b, y, z, x);
    addFlatFace(b, -y, x, z);
    addFlatFace(b, z, x, y);
    addFlatFace(b, -z, y, x);
    return b.finish();
}

Vec3 around(float angle, float radius, float y) {
    return {portable::cos(angle) * radius, y, portable::sin(angle) * radius};
}

// A sphere of `radius` whose upper half is lifted by `halfGap` and lower half lowered by it
// (halfGap 0: a sphere; > 0: the ends of a capsule joined by a straight band).
void addRoundedShape(Builder& b, float radius, float halfGap, Detail detail) {
    const int segments = detail.segments;
    const int rings = detail.rings + (detail.rings % 2);
    std::vector<std::vector<uint32_t>> rows;
    for (int r = 0; r <= rings; ++r) {
        float polar = kPi * float(r) / float(rings);  // 0 at the top
        float ringRadius = portable::sin(polar) * radius;
        float ringY = portable::cos(polar) * radius;
        float shift = r < rings / 2 ? halfGap : (r > rings / 2 ? -halfGap : 0);
        std::vector<uint32_t> row;
        auto addRow = [&](float offset) {
            std::vector<uint32_t> out;
            for (int s = 0; s <= segments; ++s) {
                float a = 2 * kPi * float(s) / float(segments);
                Vec3 n = around(a, portable::sin(polar), portable::cos(polar));
                out.push_back(b.vertex(around(a, ringRadius, ringY + offset), n));
            }
            return out;
        };
        if (r == rings / 2 && halfGap > 0) {
            rows.push_back(addRow(halfGap));
            rows.push_back(addRow(-halfGap));
        } else {
            rows.push_back(addRow(shift));
        }
    }
    for (size_t r = 0; r + 1 < rows.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = rows[r][s], bb = rows[r][s + 1], c = rows[r + 1][s + 1], d = rows[r + 1][s];
            if (r == 0) b.triangle(a, c, d);                       // top cap: a fan
            else if (r + 2 == rows.size()) b.triangle(a, bb, d);   // bottom cap
            else b.quad(a, bb, c, d);
        }
}

MeshData makeSphere(Detail detail) {
    Builder b;
    addRoundedShape(b, 0.5f, 0, detail);
    return b.finish();
}

MeshData makeCapsule(Detail detail) {
    Builder b;
    addRoundedShape(b, 0.5f, 0.5f, detail);
    return b.finish();
}

// The rim points exist twice, with outward normals for the side and vertical ones for the caps,
// which keeps the edge sharp. Only the segment count of the detail is used.
MeshData makeCylinder(Detail detail) {
    const int segments = detail.segments;
    Builder b;
    std::vector<uint32_t> top, bottom;
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * float(s) / float(segments);
        Vec3 n = around(a, 1, 0);
        top.push_back(b.vertex(around(a, 0.5f, 1), n));
        bottom.push_back(b.vertex(around(a, 0.5f, -1), n));
    }
    for (int s = 0; s < segments; ++s) b.quad(top[s], top[s + 1], bottom[s + 1], bottom[s]);
    for (float y : {1.0f, -1.0f}) {
        Vec3 n{0, y, 0};
        uint32_t centre = b.vertex({0, y, 0}, n);
        std::vector<uint32_t> rim;
        for (int s = 0; s <= segments; ++s)
            rim.push_back(b.vertex(around(2 * kPi * float(s) / float(segments), 0.5f, y), n));
        for (int s = 0; s < segments; ++s) b.triangle(centre, rim[s], rim[s + 1]);
    }
    return b.finish();
}

// A bunch of leaves: a lumpy ball 1 across, flatter underneath. One coarse level only, and
// its vertices shared between faces, so a grove of them stays cheap in the static batch.
MeshData makeClump() {
    constexpr int kSegments = 8;
    // Radius of each ring's vertices as a share of 0.5; the equator's quarter points reach the
    // full width so the clump keeps its documented size.
    constexpr float kLumps[3][kSegments] = {{0.70f, 0.82f, 0.64f, 0.78f, 0.74f, 0.60f, 0.80f, 0.68f},
                                            {1.00f, 0.84f, 1.00f, 0.90f, 1.00f, 0.78f, 1.00f, 0.88f},
                                            {0.80f, 0.92f, 0.76f, 0.86f, 0.94f, 0.72f, 0.84f, 0.90f}};
    constexpr float kRingY[3] = {0.33f, 0.02f, -0.3f};
    Builder b;
    // Normals point away from the middle, not along each lump: the light rolls over the clump
    // as over one mass of leaves.
    auto vertex = [&b](Vec3 p) { return b.vertex(p, p); };
    uint32_t ring[3][kSegments];
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < kSegments; ++s) {
            // Rings turn against each other by half a segment, so no facet lines up vertically.
            const float a = 2 * kPi * (float(s) + 0.5f * float((r + 1) % 2)) / float(kSegments);
            ring[r][s] = vertex(around(a, 0.5f * kLumps[r][s], kRingY[r]));
        }
    const uint32_t top = vertex({0.04f, 0.5f, -0.03f}), bottom = vertex({-0.02f, -0.5f, 0.03f});
    for (int s = 0; s < kSegments; ++s) {
        const int n = (s + 1) % kSegments;
        b.triangle(top, ring[0][s], ring[0][n]);
        for (int r = 0; r < 2; ++r) {
            // The next ring is turned half a segment on or back: pair vertices to match.
            const int below = r % 2 ? s : n, belowNext = r % 2 ? n : (n + 1) % kSegments;
            b.triangle(ring[r][s], ring[r][n], ring[r + 1][below]);
            b.triangle(ring[r][n], ring[r + 1][belowNext], ring[r + 1][below]);
        }
        b.triangle(bottom, ring[2][n], ring[2][s]);
    }
    return b.finish();
}

// A smooth pseudo-random field over the plane, 0..1, from integer hashing alone so every
// processor builds the same land.
float lattice(int x, int z, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(z) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xffffffu) / float(0xffffffu);
}

float smoothNoise(float x, float z, uint32_t seed) {
    const float fx = std::floor(x), fz = std::floor(z);
    const int ix = int(fx), iz = int(fz);
    const float tx = (x - fx) * (x - fx) * (3 - 2 * (x - fx));
    const float tz = (z - fz) * (z - fz) * (3 - 2 * (z - fz));
    const float a =
        lattice(ix, iz, seed) + (lattice(ix + 1, iz, seed) - lattice(ix, iz, seed)) * tx;
    const float b = lattice(ix, iz + 1, seed) +
                    (lattice(ix + 1, iz + 1, seed) - lattice(ix, iz + 1, seed)) * tx;
    return a + (b - a) * tz;
}

float ramp(float from, float to, float v) {
    const float t = std::clamp((v - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Color scaled(Color c, float r, float g, float b) {
    return {c.r * r, c.g * g, c.b * b, c.a};
}

Color mixed(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// Dry country seen from afar: darker scrub in patches, paler dust where the wind drops it.
// `p` in the mesh's own units; `height` 0 at the foot to 1 at the top.
Color countryTint(Vec3 p, float height, uint32_t seed) {
    const float scrub = ramp(0.58f, 0.78f, smoothNoise(p.x * 5 + 11, p.z * 5 + 7, seed));
    const float dust = ramp(0.6f, 0.85f, smoothNoise(p.x * 3 + 5, p.z * 3 + 2, seed + 1));
    Color c = mixed(Color::white(), {0.64f, 0.68f, 0.56f, 1}, scrub * 0.85f);
    return mixed(c, {1.1f, 1.08f, 1.04f, 1}, dust * (1 - scrub) * (1 - 0.6f * height));
}

// A heightfield's vertex normals: the areas of the triangles round each vertex, facing up.
std::vector<Vec3> heightfieldNormals(const std::vector<Vec3>& points,
                                     const std::vector<uint32_t>& triangles) {
    std::vector<Vec3> sums(points.size());
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        Vec3 n = cross(points[b] - points[a], points[c] - points[a]);
        if (n.y < 0) n = -n;
        for (uint32_t v : {a, b, c}) sums[v] = sums[v] + n;
    }
    return sums;
}

// A hill: a few tops of different heights run together, an outline that wanders in and out,
// low rough ground on its flanks, strata across its slopes. The rim lies flat at the bottom.
MeshData makeHill() {
    constexpr int kSegments = 14, kRings = 5;
    constexpr uint32_t kSeed = 41;
    struct Top {
        float x, z, width, height;
    };
    constexpr Top kTops[] = {{0.18f, -0.12f, 0.5f, 1.0f},
                             {-0.4f, 0.22f, 0.42f, 0.7f},
                             {0.3f, 0.5f, 0.3f, 0.52f},
                             {-0.12f, -0.56f, 0.34f, 0.42f}};
    const auto heightAt = [&](float x, float z, float t) {
        float h = 0;
        for (const Top& top : kTops) {
            const float d =
                ((x - top.x) * (x - top.x) + (z - top.z) * (z - top.z)) / (top.width * top.width);
            h = std::max(h, top.height / ((1 + d) * (1 + d)));
        }
        h += 0.12f * (smoothNoise(x * 4 + 1, z * 4 + 1, kSeed + 2) - 0.5f);
        return std::max(h, 0.0f) * (1 - t * t);
    };
    std::vector<Vec3> points{{0, heightAt(0, 0, 0), 0}};
    for (int r = 1; r <= kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const float t = float(r) / float(kRings);
            const float a = 2 * kPi * (float(s) + 0.5f * float(r % 2)) / float(kSegments);
            const float ca = portable::cos(a), sa = portable::sin(a);
            const float outline = 0.72f + 0.28f * smoothNoise(ca * 1.6f + 3, sa * 1.6f + 3, kSeed);
            const float x = ca * t * outline, z = sa * t * outline;
            points.push_back({x, heightAt(x, z, t), z});
        }
    // Stretched to the documented unit box, centred.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Vec3& p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    for (Vec3& p : points)
        p = {(p.x - lo.x) / (hi.x - lo.x) - 0.5f, (p.y - lo.y) / (hi.y - lo.y) - 0.5f,
             (p.z - lo.z) / (hi.z - lo.z) - 0.5f};

    const auto at = [](int ring, int segment) {
        return ring == 0 ? 0u : uint32_t(1 + (ring - 1) * kSegments + (segment % kSegments));
    };
    std::vector<uint32_t> triangles;
    for (int s = 0; s < kSegments; ++s)
        triangles.insert(triangles.end(), {at(0, 0), at(1, s), at(1, s + 1)});
    for (int r = 1; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            // Odd rings sit half a segment on from even ones: pair vertices to match.
            const int shift = r % 2;
            triangles.insert(triangles.end(), {at(r, s), at(r, s + 1), at(r + 1, s + shift)});
            triangles.insert(triangles.end(),
                             {at(r, s + 1), at(r + 1, s + 1 + shift), at(r + 1, s + shift)});
        }
    const std::vector<Vec3> normals = heightfieldNormals(points, triangles);
    Builder b;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3& p = points[i];
        const float height = p.y + 0.5f;
        // Bands of rock across the slopes, wavering, lighter and darker in turn.
        const float strata =
            portable::sin(height * 26 + 3 * smoothNoise(p.x * 3, p.z * 3, kSeed + 3));
        Color tint = scaled(countryTint(p, height, kSeed), 1 + 0.05f * strata, 1 + 0.04f * strata,
                            1 + 0.03f * strata);
        b.vertex(p, normals[i], tint);
    }
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        b.triangle(triangles[i], triangles[i + 1], triangles[i + 2]);
    return b.finish();
}

// Open country: flat, with scrub and dust in patches inside a plain border.
MeshData makeField() {
    constexpr int kCells = 6;
    constexpr uint32_t kSeed = 59;
    Builder b;
    for (int i = 0; i <= kCells; ++i)
        for (int j = 0; j <= kCells; ++j) {
            const Vec3 p{float(i) / kCells - 0.5f, 0, float(j) / kCells - 0.5f};
            const bool edge = i == 0 || j == 0 || i == kCells || j == kCells;
            b.vertex(p, {0, 1, 0}, edge ? Color::white() : countryTint(p * 1.4f, 0, kSeed));
        }
    const auto at = [](int i, int j) { return uint32_t(i * (kCells + 1) + j); };
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j)
            b.quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    return b.finish();
}

MeshData makePlane() {
    Builder b;
    addFlatFace(b, {}, {0, 0, 5}, {5, 0, 0});
    return b.finish();
}

MeshData makeQuad() {
    Builder b;
    addFlatFace(b, {}, {0, 0.5f, 0}, {0.5f, 0, 0});
    return b.finish();
}

struct Library {
    std::map<std::string, std::vector<MeshData>, std::less<>> meshes;
    std::map<std::string, std::vector<MeshLevel>, std::less<>> levels;

    Library() {
        for (auto [name, make] :
             {std::pair{"box", &makeBox}, {"plane", &makePlane}, {"quad", &makeQuad}, {"clump", &makeClump},
              {"hill", &makeHill}, {"field", &makeField}})
            meshes[name].push_back(make());
        using Round = MeshData (*)(Detail);
        for (auto [name, make] :
             {std::pair<const char*, Round>{"capsule", &makeCapsule}, {"sphere", &makeSphere}, {"cylinder", &makeCylinder}})
            for (Detail d : kDetails) meshes[name].push_back(make(d));
        // The level lists point into the mesh lists, which no longer change.
        for (auto& [name, list] : meshes) {
            bool round = list.size() > 1;
            for (size_t i = 0; i < list.size(); ++i) levels[name].push_back({&list[i], round ? kDetails[i].segments : 0});
        }
    }
};

const Library& library() {
    static const Library lib;
    return lib;
}

}  // namespace

const MeshData* primitiveMesh(std::string_view name) {
    auto it = library().meshes.find(name);
    return it == library().meshes.end() ? nullptr : &it->second.front();
}

const std::vector<std::string_view>& primitiveNames() {
    static const std::vector<std::string_view> names = {"box",   "capsule", "sphere",
                                                        "cylinder", "plane", "quad", "clump",
                                                        "hill", "field"};
    return names;
}

const std::vector<MeshLevel>& primitiveLevels(std::string_view name) {
    static const std::vector<MeshLevel> none;
    auto it = library().levels.find(name);
    return it == library().levels.end() ? none : it->second;
}

float outlineError(int segments) { return segments > 0 ? 1 - portable::cos(kPi / float(segments)) : 0; }

// For a radius of 5 and a tolerance of 0.5, 8 segments stray 0.38 and pass while 6 stray 0.67 and
// fail, giving level 1. Level 0 is the fallback and is never tested; an empty list gives 0 as
// well, so check for that before indexing.
size_t levelForRadius(const std::vector<MeshLevel>& levels, float radius, float tolerance) {
    size_t chosen = 0;
    for (size_t i = 1; i < levels.size(); ++i)
        if (outlineError(levels[i].segments) * radius <= tolerance) chosen = i;
    return chosen;
}

}  // namespace platform::render
