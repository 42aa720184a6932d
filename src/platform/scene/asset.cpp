#include "platform/scene/asset.h"

namespace platform::scene {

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
