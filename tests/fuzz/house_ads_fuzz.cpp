// libFuzzer target: the house adverts file as the program reads it at start, from a content
// folder. A DataError is the expected answer to a bad input; what loads opens only our pages.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_file.h"
#include "platform/core/data_document.h"
#include "platform/services/house_ads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputFile file(data, size, "ads/house_ads.json");
    try {
        platform::services::loadHouseAds(file.folder());
    } catch (const platform::core::DataError&) {
        return 0;
    }
    const auto& network = platform::services::houseAds();
    for (const auto* pieces : {&network.banners, &network.interstitials})
        for (const auto& ad : *pieces)
            if (ad.opens != "game" && ad.opens != "sister") std::abort();
    return 0;
}
