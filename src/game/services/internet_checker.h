#pragma once
// Decides once per start whether the device is online and keeps the answer in "InternetOn",
// which gates the advert refill and the sister-app panel. Only a local network counts, and
// only when the probe address answers within two seconds of game time.

#include <memory>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/services/network.h"

namespace game {

class InternetChecker : public platform::scene::Component {
public:
    static constexpr bool allowCarrierDataNetwork = false;
    static constexpr float waitingTime = 2.0f;
    std::string pingAddress;  // the setting, taken when the check starts

    std::unique_ptr<platform::services::EchoRequest> ping;
    float pingStartTime = 0;

    void start() override;
    void frame() override;
    void InternetAvailable();
    void InternetIsNotAvailable();

    static void describe(platform::scene::TypeBuilder<InternetChecker>& t);
};

}  // namespace game
