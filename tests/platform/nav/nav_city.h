#pragma once
// A made-up city block layout for navigation tests and benchmarks: a ground slab and rows of
// buildings with streets between them, the same on every run.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace platform::testing {

struct CityBox {
    Vec3 position;  // centre
    float yaw = 0;  // degrees
    Vec3 size;
};

struct CityLayout {
    float side = 200;  // metres, ground spans -side/2 .. side/2 in x and z; its top is y = 0
    int columns = 20;
    int rows = 15;
};

// The ground first, then columns × rows buildings (4 to 6 m wide, 3 to 30 m tall, turned up to
// 10 degrees), each centred in its own lot; with 10 m lots, streets of at least 3 m stay open.
inline std::vector<CityBox> makeCity(const CityLayout& layout = {}) {
    std::vector<CityBox> boxes;
    boxes.push_back({{0, -0.5f, 0}, 0, {layout.side, 1, layout.side}});
    uint32_t state = 12345;
    auto next = [&state] {  // small LCG: the same numbers with every standard library
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    float lotX = layout.side / float(layout.columns), lotZ = layout.side / float(layout.rows);
    for (int r = 0; r < layout.rows; ++r) {
        for (int c = 0; c < layout.columns; ++c) {
            float w = 4 + 2 * next(), d = 4 + 2 * next(), h = 3 + 27 * next();
            float yaw = (next() - 0.5f) * 20;
            Vec3 center{-layout.side / 2 + (float(c) + 0.5f) * lotX, h / 2,
                        -layout.side / 2 + (float(r) + 0.5f) * lotZ};
            boxes.push_back({center, yaw, {w, h, d}});
        }
    }
    return boxes;
}

// Street crossings that are not on the city's edge: corners of lots, column by column.
inline std::vector<Vec3> cityCrossings(const CityLayout& layout = {}) {
    std::vector<Vec3> out;
    float lotX = layout.side / float(layout.columns), lotZ = layout.side / float(layout.rows);
    for (int c = 1; c < layout.columns; ++c)
        for (int r = 1; r < layout.rows; ++r)
            out.push_back(
                {-layout.side / 2 + float(c) * lotX, 0, -layout.side / 2 + float(r) * lotZ});
    return out;
}

inline Mat4 cityBoxToWorld(const CityBox& b) {
    return Mat4::trs(b.position, Quat::euler(0, b.yaw, 0), b.size);
}

}  // namespace platform::testing
