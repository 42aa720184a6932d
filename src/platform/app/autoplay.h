#pragma once
// `velmor --autoplay`: the game hands its controls to a player of its own. The program adds
// the game's autoplay as a module and ends the run, with its status, once it is finished.

#include <string>
#include <vector>

#include "platform/core/module.h"

namespace platform::app {

struct AutoplayRequest {
    bool wholeCampaign = true;  // false with --level N: that level only
    unsigned seed = 1;          // --seed, for the player's own draws
    int rounds = 1;             // --autoplay-rounds: the campaign this many times
    std::string shotsFolder;    // --autoplay-shots DIR ("" = none)
};

class Autoplay : public core::Module {
public:
    virtual bool finished() const = 0;
    // 0 when every level played was won.
    virtual int exitStatus() const = 0;
    // Screenshots due in this frame; the run loop takes them (windowed runs only).
    virtual std::vector<std::string> takeScreenshotRequests() { return {}; }
};

}  // namespace platform::app
