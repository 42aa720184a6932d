/*
 * Decides which Bullet objects may form pairs. The broadphase callback finds the proxies behind
 * two objects and asks pairWanted(), which combines their kinds and bodies with the program-wide
 * layer matrix. Changes to the matrix are counted, so a reader can compare generations to see that
 * its pairs are out of date.
 */
#include "platform/physics/detail/layer_filter.h"

#include <array>

#include "platform/physics/detail/body_state.h"

namespace platform::physics::detail {
namespace {

// Bit b of row a says whether layers a and b collide; at first all do.
struct Matrix {
    std::array<uint32_t, 32> rows;
    uint64_t generation = 0;
    Matrix() { rows.fill(~0u); }
};

Matrix& matrix() {
    static Matrix m;
    return m;
}

bool validLayer(int layer) { return layer >= 0 && layer < 32; }

bool isDynamicBody(const Proxy& p) {
    return p.kind == ProxyKind::body && p.body && p.body->dynamic();
}

}  // namespace

bool layersCollide(int a, int b) {
    if (!validLayer(a) || !validLayer(b)) return false;
    return (matrix().rows[size_t(a)] >> b) & 1u;
}

void setLayersCollide(int a, int b, bool collide) {
    // A call that changes nothing leaves the generation alone, so it causes no refiltering.
    if (!validLayer(a) || !validLayer(b) || layersCollide(a, b) == collide) return;
    Matrix& m = matrix();
    if (collide) {
        // Both rows are written to keep the matrix symmetric: layers 2 and 5 set bit 5 of row 2
        // and bit 2 of row 5.
        m.rows[size_t(a)] |= 1u << b;
        m.rows[size_t(b)] |= 1u << a;
    } else {
        m.rows[size_t(a)] &= ~(1u << b);
        m.rows[size_t(b)] &= ~(1u << a);
    }
    ++m.generation;
}

uint64_t layerMatrixGeneration() { return matrix().generation; }

bool pairWanted(const Proxy& a, const Proxy& b) {
    if (!a.collides() || !b.collides()) return false;
    // The null check matters: two static proxies both have no body and must not count as sharing
    // one.
    if (a.body && a.body == b.body) return false;
    if (!layersCollide(a.layer, b.layer)) return false;
    if (a.kind == ProxyKind::trigger || b.kind == ProxyKind::trigger) return a.body || b.body;
    return isDynamicBody(a) || isDynamicBody(b);
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const Proxy* pa = proxyOf(static_cast<const btCollisionObject*>(a->m_clientObject));
    const Proxy* pb = proxyOf(static_cast<const btCollisionObject*>(b->m_clientObject));
    return pa && pb && pairWanted(*pa, *pb);
}

}  // namespace platform::physics::detail
