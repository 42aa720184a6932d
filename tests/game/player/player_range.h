#pragma once
// A small headless range for the player's tests: its own content folder (the game's sounds and
// sprites, the hand clips, splat and bullet-hole prefabs) and a scene holding the player rig,
// the HUD objects the weapon refers to, and whatever a case adds in front of the camera.
//
// The scene is the build list's entry 0, so reloading it by build index works.

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "game/player/fire.h"
#include "harness/game_harness.h"
#include "harness/temp_folder.h"
#include "platform/audio/audio.h"
#include "platform/scene/scene_manager.h"

namespace testing_support {

class PlayerRange {
public:
    // The camera sits at (0, 1.8, 0) looking along +z; targets at z = 10 are in its aim.
    static constexpr float eyeHeight = 1.8f;

    PlayerRange() {
        namespace fs = std::filesystem;
        const fs::path source = VELMOR_SOURCE_CONTENT_DIR;
        fs::create_directories(content_.path() / "scenes");
        fs::create_directories(content_.path() / "prefabs");
        fs::create_directories(content_.path() / "clips");
        fs::create_symlink(source / "sounds", content_.path() / "sounds");
        fs::create_symlink(source / "sprites", content_.path() / "sprites");
        // A level object on the range reads the game's level table.
        fs::create_symlink(source / "levels.json", content_.path() / "levels.json");
        write("build.json", R"({"scenes": [{"name": "Range", "file": "scenes/range.json"},
                                           {"name": "levelMenu", "file": "scenes/menu.json"}]})");
        write("scenes/menu.json", R"({"objects": [{"name": "Menu"}]})");
        for (const char* clip : {"Hands.001|Shot", "Hands.001|Reload1", "Hands.001|Peace"})
            write(std::string("clips/") + clip + ".json",
                  R"({"length": 0.5, "tracks": [{"node": "Rifle", "rotation": [[0, 0, 0, 0], [0.5, 5, 0, 0]]}]})");
        for (const char* mark : {"splat", "hole_a", "hole_b"})
            write(std::string("prefabs/") + mark + ".json",
                  std::string(R"({"name": ")") + mark + R"("})");
        game_ = std::make_unique<GameHarness>(content_.path().string());
    }

    // Loads the range with `extraObjects` (JSON objects, comma-separated, may be empty) beside
    // the rig and the HUD, then runs one frame so every component has started. Once per range:
    // scene files are read once per content folder.
    void load(const std::string& extraObjects = "") {
        if (loaded_) throw std::logic_error("PlayerRange::load: the range is loaded already");
        loaded_ = true;
        write("scenes/range.json", sceneJson(extraObjects));
        game_->load(0);
        game_->step();
        platform::audio::clearRecorded();
    }

    GameHarness& game() { return *game_; }
    game::fire& weapon() { return game_->component<game::fire>("Player/Head/Camera"); }
    platform::scene::Object& hud(const std::string& path) { return game_->at("HUD/" + path); }

    // How many of a strip's ten icons are shown.
    int visibleIcons(const std::string& strip) {
        auto& s = hud(strip);
        int n = 0;
        for (size_t i = 0; i < s.childCount(); ++i) n += s.child(i)->activeSelf() ? 1 : 0;
        return n;
    }

    // The ammunition strip's icons for a count that only fell since the last full magazine.
    static int ammoIcons(int32_t bullets) {
        return bullets <= 0 ? 0 : (bullets >= 27 ? 10 : bullets / 3 + 1);
    }

    // Sounds of one clip started since the last clear.
    int played(const std::string& clip) const {
        int n = 0;
        for (auto& s : platform::audio::recorded()) n += s.clip == clip ? 1 : 0;
        return n;
    }

    // A static box of 2 m at (x, eyeHeight, z) with a tag and extra components.
    static std::string box(const std::string& name, const std::string& tag, float z,
                           const std::string& components = "", float x = 0) {
        return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" +
               std::to_string(x) + ", " + std::to_string(eyeHeight) + ", " + std::to_string(z) +
               R"(], "components": [{"type": "BoxCollider", "size": [2, 2, 2]})" +
               (components.empty() ? "" : ", " + components) + "]}";
    }

private:
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(content_.file(rel)) << text;
    }

    static std::string icons(const std::string& sprite) {
        std::string out;
        for (int i = 0; i < 10; ++i)
            out += std::string(i ? ", " : "") + R"({"name": "Icon)" + std::to_string(i) +
                   R"(", "components": [{"type": "Image", "sprite": ")" + sprite + R"("}]})";
        return out;
    }

    static std::string label(const std::string& name, const std::string& text = "",
                             bool active = true) {
        return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
               R"(, "components": [{"type": "Text", "text": ")" + text + R"("}]})";
    }

    static std::string sceneJson(const std::string& extraObjects) {
        const std::string rig = R"(
    {"name": "Player", "tag": "Player", "position": [0, 0, 0], "components": [
        {"type": "CapsuleCollider", "height": 2, "radius": 0.5, "center": [0, 1, 0]},
        {"type": "Rigidbody", "useGravity": false, "freezeRotation": true}],
     "children": [{"name": "Head", "position": [0, 1.8, 0], "children": [
        {"name": "Camera", "tag": "MainCamera", "components": [
            {"type": "Camera", "fieldOfView": 60},
            {"type": "SphereCollider", "radius": 0.1},
            {"type": "fire",
             "ammoUI": "HUD/AmmoStrip", "ammoUItext": "HUD/AmmoText",
             "cartridgeUItext": "HUD/CartridgeText",
             "healthUI": "HUD/HealthStrip", "healthUItext": "HUD/HealthText",
             "ratskilledText": "HUD/KillCount", "hurtFrame": "HUD/HurtFrame",
             "MainMenu": "HUD/MainMenu", "replayButton": "HUD/MainMenu/Replay",
             "enemiesKilledText": "HUD/MainMenu/KillLine", "shootButton": "HUD/Fire",
             "hurtNow": "HUD/hurtNow", "Orvanel": "HUD/Orvanel",
             "crouchButton": "HUD/Crouch", "zoomButton": "HUD/Zoom",
             "spriteSit": "btn_crouch_sit", "spriteStand": "btn_crouch_stand",
             "ani": "Player/Head/Camera/Hands", "ak47": "Player/Head/Camera/Hands/Rifle",
             "shootSound": "rifle_shot", "outofammo": "empty_click", "bodyHit": "body_hit",
             "reLoadSound": "reload", "bulletSplat": "splat", "bulletHole": ["hole_a", "hole_b"]}],
         "children": [{"name": "Hands", "components": [
             {"type": "Animation", "clips": ["Hands.001|Shot", "Hands.001|Reload1", "Hands.001|Peace"]}],
             "children": [{"name": "Rifle", "position": [0.04, -0.2, 0.5], "components": [
                 {"type": "PointLight", "intensity": 0}]}]}]}]}]})";
        const std::string hudObjects =
            R"({"name": "HUD", "components": [{"type": "Canvas"}], "children": [)" +
            std::string(R"({"name": "AmmoStrip", "children": [)") + icons("hud_bullet") + "]}, " +
            R"({"name": "HealthStrip", "children": [)" + icons("hud_health") + "]}, " +
            label("AmmoText", "30") + ", " + label("CartridgeText", "1") + ", " +
            label("HealthText", "100") + ", " + label("KillCount", "scene text") + ", " +
            R"({"name": "HurtFrame", "active": false, "components": [{"type": "Image", "sprite": "hurt_overlay"}]}, )" +
            R"({"name": "Fire", "components": [{"type": "Image"}]}, )" +
            R"({"name": "Crouch", "components": [{"type": "Image", "sprite": "btn_crouch_sit"}]}, )" +
            R"({"name": "Zoom", "components": [{"type": "Image"}]}, )" +
            R"({"name": "hurtNow", "active": false}, {"name": "Orvanel", "active": false}, )" +
            R"({"name": "MainMenu", "active": false, "children": [)" +
            R"({"name": "Replay", "children": [)" + label("Label") + "]}, " + label("KillLine") +
            "]}]}";
        return R"({"objects": [)" + rig + ", " + hudObjects +
               (extraObjects.empty() ? "" : ", " + extraObjects) + "]}";
    }

    TempFolder content_;
    std::unique_ptr<GameHarness> game_;
    bool loaded_ = false;
};

}  // namespace testing_support
