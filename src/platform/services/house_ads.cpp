/*
 * Fills the one network object shared by the whole process from the adverts' JSON file, checking
 * each piece as it is read. The plug-in takes its pieces, timings and turn counters from that
 * object.
 */
#include "platform/services/house_ads.h"

#include "platform/core/data_document.h"

namespace platform::services {
namespace {

using core::DataNode;
using core::DataObject;

std::string text(DataObject& entry, std::string_view key) {
    DataNode node = entry.member(key);
    if (!node.isString()) entry.fail(key, "expected a string");
    return node.text();
}

// Builds a separate list and returns it only when every piece has passed, so an error leaves the
// caller's list as it was.
std::vector<HouseAd> pieces(DataObject& root, std::string_view key) {
    DataNode list = root.member(key);
    if (!list.isArray()) root.fail(key, "expected an array");
    std::vector<HouseAd> out;
    for (DataNode node : list) {
        DataObject entry(node);
        HouseAd ad;
        ad.title = text(entry, "title");
        ad.text = text(entry, "text");
        ad.opens = text(entry, "opens");
        // Only the store pages the game builds its links to; never an address from the file.
        if (ad.opens != "game" && ad.opens != "sister")
            entry.fail("opens", "expected \"game\" or \"sister\" (a store page of ours)");
        entry.rejectUnknown();
        out.push_back(std::move(ad));
    }
    return out;
}

}  // namespace

HouseAdNetwork& houseAds() {
    static HouseAdNetwork network;
    return network;
}

void loadHouseAds(const std::string& contentDir) {
    const auto doc = core::DataDocument::read(contentDir + "/ads/house_ads.json", "ads/house_ads.json", "adverts");
    DataObject root(doc.root());
    auto& network = houseAds();
    // The lists are assigned one after the other: an error in the interstitials leaves the new
    // banners in place. The turn counters are not reset.
    network.banners = pieces(root, "banners");
    network.interstitials = pieces(root, "interstitials");
    network.loadSeconds = float(root.number("loadSeconds", 0.4, 0, 10));
    network.closeAfterSeconds = float(root.number("closeAfterSeconds", 3, 0, 30));
    root.rejectUnknown();
}

}  // namespace platform::services
