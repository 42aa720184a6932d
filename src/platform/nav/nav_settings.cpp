/*
 * Checks the bake settings against a table of ranges, passes them on as a bake configuration and
 * exposes them as scene fields. bakeConfig does no checking of its own, so validate has to come
 * first, as the navigation module does.
 */
#include "platform/nav/nav_settings.h"

namespace platform::nav {

namespace {
// The member pointer lets one loop check every setting. text repeats min and max in words, so they
// must be changed together.
struct Range {
    const char* field;
    float NavSettings::*member;
    float min, max;
    const char* text;  // the range as the message gives it
};

// Table order decides which bad value is reported, as validate stops at the first. Both limits are
// allowed: a cellSize of 0.05 passes.
constexpr Range kRanges[] = {
    {"agentRadius", &NavSettings::agentRadius, 0.05f, 5.0f, "from 0.05 to 5"},
    {"agentHeight", &NavSettings::agentHeight, 0.1f, 10.0f, "from 0.1 to 10"},
    {"agentClimb", &NavSettings::agentClimb, 0.0f, 5.0f, "from 0 to 5"},
    {"agentMaxSlope", &NavSettings::agentMaxSlope, 0.0f, 89.0f, "from 0 to 89"},
    {"cellSize", &NavSettings::cellSize, 0.05f, 2.0f, "from 0.05 to 2"},
    {"cellHeight", &NavSettings::cellHeight, 0.05f, 2.0f, "from 0.05 to 2"},
};
}  // namespace

std::string NavSettings::validate() const {
    for (const Range& r : kRanges) {
        float v = this->*r.member;
        // Written so that NaN fails too.
        if (!(v >= r.min && v <= r.max))
            return std::string(r.field) + ": expected a value " + r.text;
    }
    return {};
}

// Values are passed by position, so their order must follow NavBakeConfig.
NavBakeConfig NavSettings::bakeConfig() const {
    return {agentRadius, agentHeight, agentClimb, agentMaxSlope, cellSize, cellHeight};
}

void NavSettings::describe(scene::TypeBuilder<NavSettings>& t) {
    t.field("agentRadius", &NavSettings::agentRadius)
        .field("agentHeight", &NavSettings::agentHeight)
        .field("agentClimb", &NavSettings::agentClimb)
        .field("agentMaxSlope", &NavSettings::agentMaxSlope)
        .field("cellSize", &NavSettings::cellSize)
        .field("cellHeight", &NavSettings::cellHeight);
}

}  // namespace platform::nav
