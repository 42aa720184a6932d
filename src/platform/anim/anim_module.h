#pragma once
// The animation service: advances every enabled Animation once a frame, after frame hooks and
// routines (afterRoutines), by the frame's scaled time, and keeps the clips read from the
// content folder (content/clips/<name>.json, see clip.h).

#include <memory>
#include <vector>

#include "platform/core/module.h"

namespace platform::anim {

class Animation;
class ClipLibrary;

class AnimModule : public core::Module {
public:
    AnimModule();
    ~AnimModule() override;
    AnimModule(const AnimModule&) = delete;
    AnimModule& operator=(const AnimModule&) = delete;

    // The module of the current engine, or nullptr.
    static AnimModule* current();

    const char* name() const override { return "animation"; }
    // Picks up the scene's enabled Animations that were enabled before this module was added.
    void sceneStarted(scene::Scene& scene) override;
    void afterRoutines(float seconds) override;

    // The clips of the current engine's content folder; made on first use.
    ClipLibrary& clips();

    // Animations call these from their enable and disable hooks.
    void attach(Animation& animation);
    void detach(Animation& animation);

private:
    std::unique_ptr<ClipLibrary> clips_;
    std::vector<Animation*> players_;
};

// Registers Animation with the type registry; call once before scenes load.
void registerAnimComponents();

}  // namespace platform::anim
