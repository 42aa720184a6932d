#pragma once
// The house-ad network behind the plug-in: adverts made here as content
// (content/ads/house_ads.json: banners and full-screen pieces, each with what following it
// opens), handed out in turn. A load takes a short while of real time and fails for a unit id
// that is empty or malformed, or when the network is told to fail (to try the failure path).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::services {

struct HouseAd {
    // `opens`: the store page the game's link opener is asked for, "game" or "sister"
    std::string title, text, opens;
};

struct HouseAdNetwork {
    std::vector<HouseAd> banners, interstitials;
    float loadSeconds = 0.4f;      // real seconds from request to loaded
    float closeAfterSeconds = 3;   // the interstitial's close control waits this long
    bool failLoads = false;
    // Opens what an advert promotes (its store page); the game installs it.
    std::function<void(std::string_view opens)> openLink;
    size_t nextBanner = 0, nextInterstitial = 0;
};

HouseAdNetwork& houseAds();
// Reads the adverts from a content folder; throws core::DataError naming the file and place.
void loadHouseAds(const std::string& contentDir);

}  // namespace platform::services
