#pragma once
// The advert-refill button's second call: covers the game with the object tagged "black" and
// asks the run's testGPGMenu for a full-screen advert. The cover goes when the advert closes
// or fails to load.

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace game {

class InterstitialRequest : public platform::scene::Component {
public:
    platform::scene::ObjectRef cover;

    void showInterstitial();

    static void describe(platform::scene::TypeBuilder<InterstitialRequest>& t);
};

}  // namespace game
