#pragma once
// Fixes the screen resolution and the camera's aspect ratio when it starts.

#include <cstdint>

#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace game {

class camRes : public platform::scene::Component {
public:
    int32_t xx = 800;  // requested width, pixels
    int32_t yy = 500;  // requested height, pixels
    platform::scene::ComponentRef<platform::render::Camera> cam;

    // Requests xx × yy full screen, then fixes cam's aspect at 16:9 (letterboxed or
    // pillarboxed on other screens). Without a camera only the resolution is requested.
    void start() override;
    std::string validate() const override;

    static void describe(platform::scene::TypeBuilder<camRes>& t);
};

}  // namespace game
