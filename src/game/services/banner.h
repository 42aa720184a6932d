#pragma once
// Shows a banner advert at the top of the screen when its scene starts; its object then
// outlives every scene change. One Banner serves the whole run: a copy that a later load of
// its scene brings is removed at once, so banners never pile up.

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/services/ad_plugin.h"

namespace game {

class Banner : public platform::scene::Component {
public:
    platform::services::AdPlugin* admob = nullptr;
    bool hidden = true;

    void created() override;
    void start() override;
    void removed() override;
    // The Banner of this run, or nullptr.
    static Banner* live();

    static void describe(platform::scene::TypeBuilder<Banner>& t);

private:
    bool duplicate_ = false;
};

}  // namespace game
