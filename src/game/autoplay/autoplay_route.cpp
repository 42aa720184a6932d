/*
 * Turns the routes JSON into a map from level number to route, refusing the whole document at the
 * first entry that breaks a rule. Text in hand and the file in the content folder go through the
 * same reader, so both are held to the same checks. A DataError from parsing or checking leaves as
 * an AutoplayRouteError with the same message.
 */
#include "game/autoplay/autoplay_route.h"

#include <cmath>
#include <string>

#include "platform/core/data_document.h"

namespace game {

namespace {

using platform::core::DataNode;
using platform::core::DataObject;

// As far as an object may stand in a scene.
constexpr double kMaxCoordinate = 1e5;

float coordinate(DataNode node) {
    // Negated so that NaN, for which <= is false, is refused too.
    if (!node.isNumber() || !(std::abs(node.number()) <= kMaxCoordinate))
        node.fail("expected a number from -100000 to 100000");
    return float(node.number());
}

platform::Vec3 readPoint(DataNode node) {
    if (!node.isArray() || node.size() != 2) node.fail("expected [x, z]");
    return {coordinate(node[0]), 0, coordinate(node[1])};
}

AutoplayRoutes readRoot(DataNode rootNode, int levelCount) {
    AutoplayRoutes routes;
    DataObject root(rootNode);
    DataNode levels = root.member("levels");
    if (!levels.isArray()) levels.fail("expected an array of levels");
    for (DataNode node : levels) {
        DataObject entry(node);
        const int level = int(entry.integer("level", 0, 1, levelCount));
        // Checked before emplace, which would silently keep the first route and drop the second.
        if (routes.count(level)) entry.fail("level", "expected each level once");
        AutoplayRoute route;
        DataNode points = entry.member("route");
        if (!points.isArray() || points.empty()) points.fail("expected a list of [x, z] points");
        for (DataNode p : points) route.points.push_back(readPoint(p));
        // The upper bound is the last index, so the points must be read first: four points allow
        // -1 to 3. With -1, the default, no point is skipped after a ride.
        route.boardAt = int(entry.integer("boardAt", -1, -1, long(route.points.size()) - 1));
        route.vestBelow = int(entry.integer("vestBelow", 40, 0, 100));
        route.pickupWithin = float(entry.number("pickupWithin", 1e9, 0, 1e9));
        entry.rejectUnknown();
        routes.emplace(level, std::move(route));
    }
    // The autoplayer walks every level of the campaign; one without a route would stand still.
    for (int level = 1; level <= levelCount; ++level)
        if (!routes.count(level)) levels.fail("expected a route for level " + std::to_string(level) + " (every level has one)");
    root.rejectUnknown();
    return routes;
}

}  // namespace

AutoplayRoutes parseAutoplayRoutes(const std::string& text, const std::string& file, int levelCount) {
    try {
        // The temporary document lives until this full expression ends, after readRoot has copied
        // the values out.
        return readRoot(platform::core::DataDocument::parse(text, file).root(), levelCount);
    } catch (const platform::core::DataError& e) {
        throw AutoplayRouteError(e.what());
    }
}

AutoplayRoutes readAutoplayRoutes(const std::string& contentDir, int levelCount) {
    try {
        const auto doc = platform::core::DataDocument::read(contentDir + "/autoplay/routes.json",
                                                            "autoplay/routes.json", "routes");
        return readRoot(doc.root(), levelCount);
    } catch (const platform::core::DataError& e) {
        // Other exception types pass through unchanged.
        throw AutoplayRouteError(e.what());
    }
}

}  // namespace game
