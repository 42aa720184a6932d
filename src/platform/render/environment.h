#pragma once
// Lighting, fog and sky of a scene: put one Environment on any object. The first active one
// in scene order is used. A scene without one gets the default sun and ambient light, no fog,
// and the main camera's background colour instead of a sky.

#include <string>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace platform::scene {
class Scene;
}

namespace platform::render {

class Environment : public scene::Component {
public:
    Vec3 sunDirection{-0.35f, -0.85f, 0.4f};  // the way the sunlight travels (world)
    Color sunColor{1.0f, 0.95f, 0.85f, 1};
    float sunIntensity = 0.75f;
    Color ambientColor{0.42f, 0.44f, 0.48f, 1};
    // How much the ambient light takes the sky's colour from above and the ground's bounce
    // from below (0: the same grey from everywhere), so streets in shade are not flat.
    float skyLight = 0;

    bool fog = true;
    Color fogColor{0.72f, 0.77f, 0.84f, 1};
    float fogStart = 60;  // metres from the camera
    float fogEnd = 300;

    bool sky = true;
    Color skyTopColor{0.28f, 0.47f, 0.82f, 1};
    Color skyHorizonColor{0.72f, 0.78f, 0.88f, 1};
    Color groundColor{0.36f, 0.34f, 0.31f, 1};
    float clouds = 0;              // share of the sky they cover, 0 to 1
    Color cloudColor{1, 1, 1, 1};  // their lit side; the shaded side takes the horizon's colour
    Vec3 wind{6, 0, 2};            // how the clouds drift, metres a second at their height

    // The environment the renderer uses for `scene`, or nullptr when it has none.
    static const Environment* of(scene::Scene& scene);

    static void describe(scene::TypeBuilder<Environment>& t);
    std::string validate() const override;
};

}  // namespace platform::render
