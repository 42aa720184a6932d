#pragma once
// The way the autoplayer walks each level when nobody is coming, read from
// content/autoplay/routes.json:
//
//   {"levels": [{"level": 19, "route": [[-12, 60], [-12, 72], ...], "boardAt": 3,
//                "vestBelow": 40, "pickupWithin": 60}, ...]}
//
// `route` is [x, z] points in walking order; `boardAt` is the point by the truck, skipped once
// the ride has ended; a vest is fetched at `vestBelow` health or less, and a pickup only when
// it lies within `pickupWithin` metres.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace game {

class AutoplayRouteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AutoplayRoute {
    std::vector<platform::Vec3> points;  // y unused
    int boardAt = -1;
    int vestBelow = 40;
    float pickupWithin = 1e9f;
};

using AutoplayRoutes = std::map<int, AutoplayRoute>;  // by level number

// Throws AutoplayRouteError ("<file>: <pointer>: <what was expected>").
AutoplayRoutes parseAutoplayRoutes(const std::string& text, const std::string& file, int levelCount);
AutoplayRoutes readAutoplayRoutes(const std::string& contentDir, int levelCount);

}  // namespace game
