#pragma once
// Assets are named data in the content folder: prefabs, sounds, sprites, models, clips.
// Components hold them by name; the service that uses an asset loads it on first use, and the
// scene loader checks every named one when a scene loads, through the check its library
// registers, so that a damaged file fails the load rather than the first use.

#include <functional>
#include <string>
#include <string_view>

namespace platform::scene {

enum class AssetKind { prefab, sound, sprite, model, clip, material };

// The folder under content/ that holds assets of this kind ("prefabs", "sounds", ...).
std::string_view assetFolder(AssetKind kind);
// "prefab", "sound", ...
std::string_view assetKindName(AssetKind kind);

// Reads the asset file at `path` with its library's own loader and throws core::DataError,
// "<file>: <JSON pointer>: <what was expected>", when it cannot be used.
using AssetCheck = std::function<void(const std::string& path, const std::string& file)>;
// One check for each kind; a later one replaces it. Kinds without a check are only looked for.
void setAssetCheck(AssetKind kind, AssetCheck check);
// The check of `kind`, or nullptr.
const AssetCheck* assetCheck(AssetKind kind);

template <AssetKind K> struct Asset {
    static constexpr AssetKind kind = K;
    std::string name;  // empty: no asset
    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    friend bool operator==(const Asset&, const Asset&) = default;
};

using Prefab = Asset<AssetKind::prefab>;
using SoundClip = Asset<AssetKind::sound>;
using Sprite = Asset<AssetKind::sprite>;
using Model = Asset<AssetKind::model>;
using AnimClip = Asset<AssetKind::clip>;
using Material = Asset<AssetKind::material>;

}  // namespace platform::scene
