#pragma once
// The ammunition and health strips and their labels (the magazine, the spare magazines, the
// health), refreshed only when asked, after fire's amounts changed.

namespace platform::scene {
class ObjectRef;
}

namespace game {

class fire;

class HudStrips {
public:
    explicit HudStrips(fire& owner) : owner_(owner) {}

    // After ammoAmount or cartridges changed: the strip and both labels.
    void showAmmo();
    // After a reload: every bullet icon and both labels.
    void showFullMagazine();
    // After healthAmount changed: the strip and its label.
    void showHealth();

private:
    // `element`, reported once when the scene left it empty.
    const platform::scene::ObjectRef& element(const platform::scene::ObjectRef& element,
                                              const char* name);

    fire& owner_;
};

}  // namespace game
