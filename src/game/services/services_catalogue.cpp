/*
 * Turns the catalogue document into the lists of leaderboards and achievements, in the order the
 * file gives them. Entries refer to identifiers by name; idsByName supplies the lookup from the
 * settings and idOf resolves each entry against it. The helpers report a wrong value through fail
 * on the object that holds it, and rely on fail throwing, since they go on to use the value
 * without another check.
 */
#include "game/services/services_catalogue.h"

#include <map>
#include <set>

#include "game/base/game_settings.h"
#include "platform/core/data_document.h"

namespace game {
namespace {

using platform::core::DataNode;
using platform::core::DataObject;

std::map<std::string, std::string, std::less<>> idsByName() {
    std::map<std::string, std::string, std::less<>> ids;
    // Should a name occur twice, emplace keeps the first value.
    for (auto [name, value] : gpgsIdentifiers(gameSettings().gpgs)) ids.emplace(name, *value);
    return ids;
}

std::string text(DataObject& entry, std::string_view key) {
    DataNode node = entry.member(key);
    if (!node.isString()) entry.fail(key, "expected a string");
    return node.text();
}

DataNode arrayMember(DataObject& object, std::string_view key) {
    DataNode node = object.member(key);
    if (!node.isArray()) object.fail(key, "expected an array");
    return node;
}

// The identifier that the entry names; one listed before in the same list is an error (it would
// be shown twice and reported twice).
std::string idOf(DataObject& entry, const std::map<std::string, std::string, std::less<>>& ids,
                 std::set<std::string>& listed) {
    const std::string name = text(entry, "name");
    auto found = ids.find(name);
    if (found == ids.end()) entry.fail("name", "expected the name of a game-services identifier");
    // The set holds identifiers, not names: if names A and B both map to X, A inserts X and B is
    // refused, even though B itself was not listed before.
    if (!listed.insert(found->second).second)
        entry.fail("name", "\"" + name + "\" is listed already (its identifier appears once)");
    return found->second;
}

}  // namespace

platform::services::ServicesCatalogue readServicesCatalogue(const std::string& contentDir) {
    const auto doc = platform::core::DataDocument::read(contentDir + "/services/achievements.json",
                                                        "services/achievements.json", "catalogue");
    const auto ids = idsByName();
    platform::services::ServicesCatalogue catalogue;
    DataObject root(doc.root());
    // One set for each list, so an identifier may stand once under leaderboards and once under
    // achievements.
    std::set<std::string> listedBoards, listedAchievements;
    for (DataNode node : arrayMember(root, "leaderboards")) {
        DataObject entry(node);
        std::string id = idOf(entry, ids, listedBoards);
        catalogue.leaderboards.push_back({std::move(id), text(entry, "title")});
        entry.rejectUnknown();
    }
    for (DataNode node : arrayMember(root, "achievements")) {
        DataObject entry(node);
        std::string id = idOf(entry, ids, listedAchievements);
        std::string title = text(entry, "title");
        catalogue.achievements.push_back({std::move(id), std::move(title), text(entry, "description")});
        entry.rejectUnknown();
    }
    root.rejectUnknown();
    return catalogue;
}

}  // namespace game
