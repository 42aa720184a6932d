/*
 * Pins down what validate() returns for navigation settings, agents and surfaces: an empty string
 * for default values, otherwise an exact message that starts with the offending field. The objects
 * stand alone, with no engine or scene behind them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_settings.h"
#include "platform/nav/nav_surface.h"

namespace platform::nav {
namespace {

TEST(NavValidate, SettingsOutOfRangeNameTheFieldAndTheRange) {
    struct Case {
        float NavSettings::*field;
        float value;
        const char* error;
    };
    // The NaN row matters because NaN compares false with both limits, so a check written as
    // "below the minimum or above the maximum" would let it pass.
    const Case cases[] = {
        {&NavSettings::agentRadius, 0.01f, "agentRadius: expected a value from 0.05 to 5"},
        {&NavSettings::agentRadius, 6, "agentRadius: expected a value from 0.05 to 5"},
        {&NavSettings::agentHeight, 0, "agentHeight: expected a value from 0.1 to 10"},
        {&NavSettings::agentClimb, -1, "agentClimb: expected a value from 0 to 5"},
        {&NavSettings::agentMaxSlope, 90, "agentMaxSlope: expected a value from 0 to 89"},
        {&NavSettings::cellSize, 0, "cellSize: expected a value from 0.05 to 2"},
        {&NavSettings::cellHeight, std::nanf(""), "cellHeight: expected a value from 0.05 to 2"},
    };
    EXPECT_EQ(NavSettings().validate(), "");
    for (const Case& c : cases) {
        // Fresh defaults for each row, so that one field alone is out of range and the whole
        // message can be compared.
        NavSettings s;
        s.*c.field = c.value;
        EXPECT_EQ(s.validate(), c.error);
    }
}

TEST(NavValidate, AgentAndSurfaceFieldsOutOfRange) {
    auto agentWith = [](float NavAgent::*field, float value) {
        NavAgent a;
        a.*field = value;
        return a.validate();
    };
    EXPECT_EQ(NavAgent().validate(), "");
    EXPECT_EQ(agentWith(&NavAgent::speed, -1), "speed: expected a value of 0 or more");
    EXPECT_EQ(agentWith(&NavAgent::stoppingDistance, std::nanf("")),
              "stoppingDistance: expected a value of 0 or more");
    EXPECT_EQ(agentWith(&NavAgent::radius, 0), "radius: expected a value above 0");
    NavSurface surface;
    EXPECT_EQ(surface.validate(), "");
    // One negative component among valid ones is enough for an error.
    surface.size = {1, -1, 1};
    EXPECT_EQ(surface.validate(), "size: expected values of 0 or more");
}

}  // namespace
}  // namespace platform::nav
