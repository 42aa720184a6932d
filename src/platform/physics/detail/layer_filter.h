#pragma once
// Which Bullet objects may touch: the layer collision matrix, plus the rules that a contact
// needs a dynamic body and a trigger event needs a body (kinematic counts) on one side, and
// that a body never touches its own triggers.

#include <cstdint>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include "platform/physics/detail/proxy.h"

namespace platform::physics::detail {

// The matrix is one for the program (as layers are); each change bumps the generation so
// worlds know to filter their pairs again.
bool layersCollide(int a, int b);
void setLayersCollide(int a, int b, bool collide);
uint64_t layerMatrixGeneration();

bool pairWanted(const Proxy& a, const Proxy& b);

class LayerFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

}  // namespace platform::physics::detail
