#pragma once
// Scene-wide navigation bake settings. Put one on any object of a scene; the navigation mesh
// baked when the scene starts uses it (the first one in scene order when there are several, the
// defaults when there is none). Lengths in metres, slope in degrees.

#include <string>

#include "platform/nav/detail/nav_mesh_baker.h"
#include "platform/scene/reflect.h"

namespace platform::nav {

class NavSettings : public scene::Component {
public:
    float agentRadius = 0.5f;     // clearance kept from walls
    float agentHeight = 2.0f;     // headroom needed
    float agentClimb = 0.4f;      // highest step walked up or down
    float agentMaxSlope = 45.0f;  // steepest walkable slope
    float cellSize = 0.3f;        // voxel width: smaller is finer and slower to bake
    float cellHeight = 0.2f;      // voxel height

    // "" when every value is in range, else the first bad one, e.g.
    // "agentRadius: expected a value from 0.05 to 5". The scene loader reports it.
    std::string validate() const override;
    NavBakeConfig bakeConfig() const;

    static void describe(scene::TypeBuilder<NavSettings>& t);
};

}  // namespace platform::nav
