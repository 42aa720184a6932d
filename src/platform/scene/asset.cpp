/*
 * Ties each asset kind to its content folder, its singular name and the check registered for it.
 * Checks sit in one table indexed by the enum's value.
 */
#include "platform/scene/asset.h"

#include <array>

namespace platform::scene {

namespace {

// The kind indexes this unchecked, so the size must cover the whole enum: material, the last, is
// 5.
std::array<AssetCheck, 6>& checks() {
    static std::array<AssetCheck, 6> all;
    return all;
}

}  // namespace

void setAssetCheck(AssetKind kind, AssetCheck check) { checks()[size_t(kind)] = std::move(check); }

// An empty slot gives nullptr; otherwise the pointer is to the slot itself, so a later
// setAssetCheck changes what it calls.
const AssetCheck* assetCheck(AssetKind kind) {
    const AssetCheck& check = checks()[size_t(kind)];
    return check ? &check : nullptr;
}

std::string_view assetFolder(AssetKind kind) {
    switch (kind) {
        case AssetKind::prefab: return "prefabs";
        case AssetKind::sound: return "sounds";
        case AssetKind::sprite: return "sprites";
        case AssetKind::model: return "models";
        case AssetKind::clip: return "clips";
        case AssetKind::material: return "materials";
    }
    return "";
}

std::string_view assetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::prefab: return "prefab";
        case AssetKind::sound: return "sound";
        case AssetKind::sprite: return "sprite";
        case AssetKind::model: return "model";
        case AssetKind::clip: return "clip";
        case AssetKind::material: return "material";
    }
    return "";
}

}  // namespace platform::scene
