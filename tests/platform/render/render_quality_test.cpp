// Picture qualities: the names the settings file allows are the ones the renderer knows, and
// each step up costs at least as much as the one below.

#include "platform/render/render_quality.h"

#include <gtest/gtest.h>

#include "platform/core/settings.h"

namespace {

using namespace platform;
using render::renderQuality;

// Checks the picture qualities from two sides. The choices registered for render.quality are
// compared with renderQualityNames() by position, so the order must agree as well as the names,
// and each choice must look up a quality carrying that name. The three presets are then fetched by
// name and compared as neighbours.
TEST(RenderQualityNames, MatchTheSettingsChoicesAndRefuseOthers) {
    core::SettingsTable table;
    core::EngineSettings settings;
    core::addEngineSettings(table, settings);
    const auto* entry = table.find("render.quality");
    // Fatal, because entry is dereferenced next. The size check is fatal too, since one index
    // walks both lists.
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->choices.size(), render::renderQualityNames().size());
    for (size_t i = 0; i < entry->choices.size(); ++i) {
        EXPECT_EQ(entry->choices[i], render::renderQualityNames()[i]);
        auto q = renderQuality(entry->choices[i]);
        ASSERT_TRUE(q.has_value()) << entry->choices[i];
        EXPECT_EQ(q->name, entry->choices[i]);
    }
    ASSERT_TRUE(renderQuality(settings.render.quality).has_value()) << "the default names no quality";
    // The lookup is exact: another case or a trailing space is refused, not matched to the nearest
    // name.
    for (const char* unknown : {"", "ultra", "High", "low "}) EXPECT_FALSE(renderQuality(unknown)) << unknown;
}

TEST(RenderQualitySteps, LowDrawsTodaysPictureAndEachStepAddsToIt) {
    auto low = *renderQuality("low"), medium = *renderQuality("medium"), high = *renderQuality("high");
    EXPECT_FALSE(low.shadows());
    EXPECT_EQ(low.antialiasing, render::Antialiasing::none);
    EXPECT_EQ(low.surfaceDetail, 0);
    EXPECT_TRUE(medium.shadows());
    EXPECT_TRUE(high.shadows());
    EXPECT_GE(high.shadowCascades, 2) << "the near view needs its own sharper cascade";
    EXPECT_NE(high.antialiasing, render::Antialiasing::none);
    const render::RenderQuality* steps[] = {&low, &medium, &high};
    // Starts at 1 because low has nothing below it: i = 1 compares medium with low, i = 2 high
    // with medium. Equal values pass; only a drop fails.
    for (int i = 1; i < 3; ++i) {
        const auto &below = *steps[i - 1], &above = *steps[i];
        EXPECT_GE(above.shadowMapSize, below.shadowMapSize) << above.name;
        EXPECT_GE(above.shadowCascades, below.shadowCascades) << above.name;
        EXPECT_GE(above.shadowTaps, below.shadowTaps) << above.name;
        EXPECT_GE(above.shadowDistance, below.shadowDistance) << above.name;
        EXPECT_GE(above.surfaceDetail, below.surfaceDetail) << above.name;
    }
    for (const auto* q : steps)
        if (q->shadows()) {
            EXPECT_GT(q->shadowTaps, 0) << q->name;
            EXPECT_GT(q->shadowDistance, 20) << q->name;
        }
}

}  // namespace
