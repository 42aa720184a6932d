#pragma once
// The local game-services client's screens: a prefab named by the game (its look is content)
// spawned over the current scene and filled with a title and rows. Its objects are named:
//   Title (Text); Row1 .. RowN, each with Left, Middle, Right (Text) and Highlight (Image);
//   a control bound to ServicesPanel.Close.
// Game time stops while it is open; Escape or the close control returns.

#include <string>
#include <vector>

#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace platform::services {

struct PanelRow {
    std::string left, middle, right;
    bool highlighted = false;
};

class ServicesPanel : public scene::Component {
public:
    void created() override;
    void frame() override;
    void removed() override;
    void Close();

    void fill(const std::string& title, const std::vector<PanelRow>& rows);

    static void describe(scene::TypeBuilder<ServicesPanel>& t);

private:
    float scaleBefore_ = 1;
    bool closed_ = false;
};

// The prefab of the leaderboard and achievements screens.
inline constexpr const char* kServicesPanelPrefab = "services_panel";

// Spawns `prefab` and fills it; the panel already open is closed first. False, with a log
// line, when the prefab cannot be spawned or has no ServicesPanel.
bool openServicesPanel(const scene::Prefab& prefab, const std::string& title,
                       const std::vector<PanelRow>& rows);
// The open panel, or nullptr.
ServicesPanel* openPanel();

void registerServicesComponents();

}  // namespace platform::services
