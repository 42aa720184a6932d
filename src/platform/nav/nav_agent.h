#pragma once
// A character that walks the navigation mesh, steered by the scene's crowd (NavModule).
//
// While enabled and on the mesh, the agent owns its object's position: every frame, after the
// routines, the navigation module moves the object along the mesh (its origin on the ground,
// raised by baseOffset) and turns it about the vertical axis toward its movement at
// angularSpeed. Code that wants to place the object must call warp() instead of setPosition.
// Disabling the agent (or its object) takes it out of the crowd; enabling puts it back where
// its object stands, still heading for its last destination. An agent enabled before the
// scene's mesh is baked joins the crowd right after the bake.
//
// Paths: setDestination asks for a path; long searches share the crowd's budget and complete
// over a few frames (pathPending). Moving the destination by less than a few metres, as a chase
// does every frame, slides the end of the current path instead of searching again.

#include <cstdint>
#include <string>

#include "platform/math/math.h"
#include "platform/scene/reflect.h"

namespace platform::nav {

class NavModule;

enum class PathStatus {
    none,      // no destination, or not on the mesh
    pending,   // a search is under way; the agent walks a partial path meanwhile
    partial,   // the best path found ends short of the destination (unreachable or too far)
    complete,  // the path reaches the destination
};

class NavAgent : public scene::Component {
public:
    NavAgent() = default;
    ~NavAgent() override;

    // Scene fields.
    float speed = 3.5f;             // top speed, m/s
    float acceleration = 8.0f;      // m/s², also used to brake
    float angularSpeed = 120.0f;    // degrees/s
    float stoppingDistance = 0.0f;  // halts this far (along the path) from the destination, m
    float radius = 0.5f;            // m, for steering round other agents
    float height = 2.0f;            // m
    float baseOffset = 0.0f;        // height of the object's origin above the ground, m

    // Heads for the point of the mesh nearest `target` (within 2 m sideways, 4 m up or down).
    // Returns false, changing nothing, when the scene has no mesh or no mesh is near `target`.
    // Does not lift stop().
    bool setDestination(Vec3 target);
    // The destination as placed on the mesh; valid while hasDestination().
    Vec3 destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    // Drops the destination and path; the agent brakes to a halt.
    void resetPath();

    // Halts at once and stays halted, keeping its path, until resume().
    void stop();
    void resume();
    bool isStopped() const { return stopped_; }

    // Places the agent (and its object) on the mesh at the point nearest `position`, keeping its
    // destination. Returns false when no mesh is near.
    bool warp(Vec3 position);

    // Current world velocity, m/s (zero when not on the mesh).
    Vec3 velocity() const;
    // Distance left along the path, m; 0 without a destination. While the path is pending or
    // its end is beyond the next corners, the straight-line rest is counted.
    float remainingDistance() const;
    // True while the agent walks a path toward its destination (complete or not).
    bool hasPath() const;
    bool pathPending() const { return pathStatus() == PathStatus::pending; }
    PathStatus pathStatus() const;
    // True while the agent is in the scene's crowd (enabled, and the mesh is baked).
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    // "" when the fields are in range, else e.g. "speed: expected a value of 0 or more".
    std::string validate() const override;

    void onEnable() override;
    void onDisable() override;
    void removed() override;

    static void describe(scene::TypeBuilder<NavAgent>& t);

private:
    friend class NavModule;
    NavModule* module_ = nullptr;  // set while attached
    int crowdIndex_ = -1;
    bool stopped_ = false;
    bool hasDestination_ = false;
    bool destinationChanged_ = false;  // not yet handed to the crowd
    Vec3 destination_;
    uint32_t destinationPoly_ = 0;
    Vec3 planned_;  // destination of the last full search
    float lastRequestTime_ = -1e9f;
};

}  // namespace platform::nav
