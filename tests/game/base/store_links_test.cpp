// The store pages open at the address the [store] settings give, whichever menu asks.

#include "game/base/store_links.h"

#include <gtest/gtest.h>

#include "game/base/game_settings.h"
#include "platform/services/app_services.h"

namespace game {
namespace {

// Puts the store settings back after a test changes them.
class StoreLinks : public ::testing::Test {
protected:
    void TearDown() override { gameSettings() = saved_; }

private:
    GameSettings saved_ = gameSettings();
};

TEST_F(StoreLinks, PagesFollowTheStoreSettings) {
    gameSettings().store = {"store.example:8443", "org.example.game", "org.example.sister & co"};
    const size_t before = platform::services::openedUrls().size();
    openStorePage(StorePage::game);
    openStorePage(StorePage::sisterGame);
    const auto& urls = platform::services::openedUrls();
    ASSERT_EQ(urls.size(), before + 2);
    EXPECT_EQ(urls[before], "https://store.example:8443/store/apps/details?id=org.example.game");
    EXPECT_EQ(urls[before + 1],
              "https://store.example:8443/store/apps/details?id=org.example.sister%20%26%20co");
}

}  // namespace
}  // namespace game
