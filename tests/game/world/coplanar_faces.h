#pragma once
// Faces of a city's drawn boxes and panels that fight for depth: two faces of different pieces that
// look the same way, lie within a depth step of one plane and overlap where nothing else covers
// them. The depth buffer cannot order such faces, so the picture flickers between them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/world/city_map_data.h"

namespace testing_support {

struct FaceFight {
    std::string a, b;  // the two pieces' names
    float area = 0;    // overlap, m²
};

namespace coplanar_detail {

using platform::Vec3;

struct Face {
    size_t piece;
    Vec3 normal, centre, u, v;  // u, v: unit axes in the face
    float hu, hv;               // half extents along u, v
    float offset;               // dot(normal, centre)
};

struct Box {
    Vec3 centre, axis[3];
    float half[3];
    bool contains(Vec3 p) const {
        const Vec3 d = p - centre;
        for (int i = 0; i < 3; ++i)
            if (std::abs(dot(d, axis[i])) > half[i] + 1e-4f) return false;
        return true;
    }
};

inline Box boxOf(const game::MapPiece& p) {
    Box b{p.position,
          {p.rotation * Vec3{1, 0, 0}, p.rotation * Vec3{0, 1, 0}, p.rotation * Vec3{0, 0, 1}},
          {p.size.x / 2, p.size.y / 2, p.size.z / 2}};
    return b;
}

struct P2 {
    float x, y;
};

// The part of convex polygon `poly` inside the rectangle |x| <= hx, |y| <= hy.
inline std::vector<P2> clipToRect(std::vector<P2> poly, float hx, float hy) {
    auto clip = [&](auto inside, auto cross) {
        std::vector<P2> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const P2 a = poly[i], b = poly[(i + 1) % poly.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back(cross(a, b));
        }
        poly = std::move(out);
    };
    const float lim[4] = {hx, -hx, hy, -hy};
    for (int k = 0; k < 4 && !poly.empty(); ++k) {
        const bool onX = k < 2;
        const float l = lim[k];
        const float sign = (k % 2 == 0) ? 1.0f : -1.0f;
        clip([&](P2 p) { return sign * (onX ? p.x : p.y) <= sign * l; },
             [&](P2 a, P2 b) {
                 const float ta = onX ? a.x : a.y, tb = onX ? b.x : b.y;
                 const float t = (l - ta) / (tb - ta);
                 return P2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
             });
    }
    return poly;
}

inline float areaOf(const std::vector<P2>& poly) {
    float twice = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const P2 a = poly[i], b = poly[(i + 1) % poly.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

inline bool insideConvex(const std::vector<P2>& poly, P2 p) {
    float sign = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const P2 a = poly[i], b = poly[(i + 1) % poly.size()];
        const float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (std::abs(c) < 1e-9f) continue;
        if (sign == 0)
            sign = c;
        else if ((c > 0) != (sign > 0))
            return false;
    }
    return true;
}

}  // namespace coplanar_detail

// Pairs of drawn faces closer than `depthStep` to one plane that overlap by more than
// `minArea` in a place no other drawn box covers.
inline std::vector<FaceFight> faceFights(const std::vector<game::MapPiece>& pieces,
                                         float depthStep = 0.01f, float minArea = 1e-4f) {
    using namespace coplanar_detail;
    std::vector<Box> boxes;
    std::vector<size_t> drawn;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].drawn && !pieces[i].trigger &&
            (pieces[i].mesh == "box" || pieces[i].mesh == "quad"))
            drawn.push_back(i);
    for (size_t i : drawn) boxes.push_back(boxOf(pieces[i]));

    // Boxes by 4 m cells of the ground plane, for the covering test.
    constexpr float kCell = 4;
    std::unordered_map<int64_t, std::vector<size_t>> cells;
    auto cellKey = [](int x, int z) { return (int64_t(x) << 32) ^ int64_t(uint32_t(z)); };
    for (size_t k = 0; k < boxes.size(); ++k) {
        const Box& b = boxes[k];
        if (pieces[drawn[k]].mesh != "box") continue;  // a panel covers nothing
        float ex = 0, ez = 0;
        for (int i = 0; i < 3; ++i) {
            ex += std::abs(b.axis[i].x) * b.half[i];
            ez += std::abs(b.axis[i].z) * b.half[i];
        }
        for (int x = int(std::floor((b.centre.x - ex) / kCell));
             x <= int(std::floor((b.centre.x + ex) / kCell)); ++x)
            for (int z = int(std::floor((b.centre.z - ez) / kCell));
                 z <= int(std::floor((b.centre.z + ez) / kCell)); ++z)
                cells[cellKey(x, z)].push_back(k);
    }
    auto covered = [&](Vec3 p) {
        const auto it =
            cells.find(cellKey(int(std::floor(p.x / kCell)), int(std::floor(p.z / kCell))));
        if (it == cells.end()) return false;
        for (size_t k : it->second)
            if (boxes[k].contains(p)) return true;
        return false;
    };

    // The eye stands on the ground: faces looking down from the lowest ground are never seen.
    float lowest = -1e9f;
    for (size_t k = 0; k < boxes.size(); ++k)
        if (pieces[drawn[k]].group == "Ground") lowest = 1e9f;
    for (size_t k = 0; k < boxes.size(); ++k)
        if (pieces[drawn[k]].group == "Ground")
            lowest = std::min(lowest, boxes[k].centre.y + boxes[k].half[1]);

    std::vector<Face> faces;
    for (size_t k = 0; k < boxes.size(); ++k) {
        const Box& b = boxes[k];
        if (pieces[drawn[k]].mesh == "quad") {  // one face, looking down its -z
            const Vec3 n = -b.axis[2];
            faces.push_back(
                {k, n, b.centre, b.axis[0], b.axis[1], b.half[0], b.half[1], dot(n, b.centre)});
            continue;
        }
        for (int i = 0; i < 3; ++i)
            for (float s : {1.0f, -1.0f}) {
                const int j = (i + 1) % 3, l = (i + 2) % 3;
                const Vec3 n = b.axis[i] * s;
                const Vec3 c = b.centre + n * b.half[i];
                if (n.y < -0.99f && c.y <= lowest + 0.01f) continue;
                faces.push_back({k, n, c, b.axis[j], b.axis[l], b.half[j], b.half[l], dot(n, c)});
            }
    }
    // Faces by direction and by plane, a bucket a depth step deep.
    auto dirKey = [](Vec3 n) {
        return (int64_t(std::lround(n.x * 500)) * 1009 + std::lround(n.y * 500)) * 1009 +
               std::lround(n.z * 500);
    };
    std::unordered_map<int64_t, std::unordered_map<int64_t, std::vector<size_t>>> planes;
    for (size_t f = 0; f < faces.size(); ++f)
        planes[dirKey(faces[f].normal)][int64_t(std::floor(faces[f].offset / depthStep))].push_back(
            f);

    std::vector<FaceFight> fights;
    for (auto& [dir, byPlane] : planes) {
        for (auto& [slot, list] : byPlane) {
            std::vector<size_t> near = list;
            if (auto it = byPlane.find(slot + 1); it != byPlane.end())
                near.insert(near.end(), it->second.begin(), it->second.end());
            for (size_t ia = 0; ia < list.size(); ++ia) {
                const Face& a = faces[list[ia]];
                for (size_t ib = 0; ib < near.size(); ++ib) {
                    const Face& b = faces[near[ib]];
                    if (&a == &b || a.piece == b.piece || (ib < list.size() && ib <= ia)) continue;
                    if (std::abs(a.offset - b.offset) >= depthStep ||
                        dot(a.normal, b.normal) < 0.999f)
                        continue;
                    // Quick reject on the distance between centres.
                    const Vec3 d = b.centre - a.centre;
                    if (std::abs(dot(d, a.u)) > a.hu + b.hu + b.hv ||
                        std::abs(dot(d, a.v)) > a.hv + b.hu + b.hv)
                        continue;
                    std::vector<P2> quad;
                    for (float su : {-1.0f, 1.0f})
                        for (float sv : {-1.0f, 1.0f}) {
                            const float flip =
                                su > 0 ? sv : -sv;  // corners in order round the face
                            const Vec3 corner =
                                b.centre + b.u * (su * b.hu) + b.v * (flip * b.hv) - a.centre;
                            quad.push_back({dot(corner, a.u), dot(corner, a.v)});
                        }
                    const auto overlap = clipToRect(quad, a.hu, a.hv);
                    const float area = overlap.size() >= 3 ? areaOf(overlap) : 0;
                    if (area < minArea) continue;
                    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
                    for (const P2& p : overlap) {
                        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
                    }
                    // Faces that meet along an edge overlap by rounding only.
                    if (std::min(x1 - x0, y1 - y0) < 1e-3f) continue;
                    // Samples every 2.5 cm, edges included: what shows is often a thin rim.
                    auto steps = [](float extent) {
                        return std::clamp(int(extent / 0.025f) + 2, 3, 80);
                    };
                    const int nx = steps(x1 - x0), ny = steps(y1 - y0);
                    const float in = 0.001f;
                    bool seen = false;
                    for (int sx = 0; sx < nx && !seen; ++sx)
                        for (int sy = 0; sy < ny && !seen; ++sy) {
                            const P2 p{x0 + in + (x1 - x0 - 2 * in) * float(sx) / float(nx - 1),
                                       y0 + in + (y1 - y0 - 2 * in) * float(sy) / float(ny - 1)};
                            if (!insideConvex(overlap, p)) continue;
                            const Vec3 front =
                                a.centre + a.u * p.x + a.v * p.y + a.normal * (depthStep + 0.002f);
                            seen = !covered(front);
                        }
                    if (seen)
                        fights.push_back(
                            {pieces[drawn[a.piece]].name, pieces[drawn[b.piece]].name, area});
                }
            }
        }
    }
    return fights;
}

}  // namespace testing_support
