// The house adverts file: what following an advert opens is one of our own store pages, never
// an address the file supplies.

#include "platform/services/house_ads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness/temp_folder.h"
#include "platform/core/data_document.h"

namespace {

using namespace platform::services;

// Splices the argument into the JSON as it stands, so a caller passes a whole JSON value, quotes
// included. The banner before it is valid, which leaves the interstitial as the only entry to
// complain about.
std::string errorOf(const std::string& opens) {
    testing_support::TempFolder content;
    std::filesystem::create_directories(content.path() / "ads");
    testing_support::writeFile(content.file("ads/house_ads.json"),
                               R"({"banners": [{"title": "T", "text": "X", "opens": "game"}],
                                   "interstitials": [{"title": "T", "text": "X", "opens": )" +
                                   opens + "}]}");
    try {
        loadHouseAds(content.path().string());
    } catch (const platform::core::DataError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(HouseAds, OpensOnlyOurStorePages) {
    // The first literal needs the delimiter x because its text contains a bracket followed by a
    // quote, which would end a plain raw string. The last shows that case counts.
    const char* refused[] = {R"x("javascript:alert(1)")x", R"("https://example.com/")", R"("")",
                             R"("market://details?id=evil")", R"("Game")"};
    for (const char* opens : refused)
        EXPECT_EQ(errorOf(opens),
                  "ads/house_ads.json: /interstitials/0/opens: expected \"game\" or "
                  "\"sister\" (a store page of ours)")
            << opens;
    EXPECT_EQ(errorOf(R"("sister")"), "(no error)");
    // Reads what the accepted load just above left behind, so it has to follow that call.
    EXPECT_EQ(houseAds().interstitials.at(0).opens, "sister");
}

}  // namespace
