// UI quads built on the CPU: draw order between and within canvases, hidden elements, the
// disabled tint of buttons.

#include "platform/ui/ui_batcher.h"

#include <gtest/gtest.h>

#include "harness/engine_fixture.h"
#include "platform/render/packed_color.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_test_scene.h"

namespace {

using namespace platform;

class UiBatcherTest : public testing_support::EngineFixture {
protected:
    // Gives each image the same place and size under its parent, so that tests can tell quads
    // apart by colour and order alone. A null parent leaves the image outside any canvas.
    ui::Image* addImage(scene::Object* parent, const std::string& name, Color color) {
        auto* o = testing_support::addElement(scene(), parent, name, {100, 100}, {50, 50});
        auto* image = o->addComponent<ui::Image>();
        image->color = color;
        return image;
    }
    // The colour of each quad, in draw order.
    std::vector<uint32_t> drawnColors() {
        // Built afresh on each call, so a test can change the scene and compare before and after.
        batcher.build(scene());
        std::vector<uint32_t> out;
        const auto& v = batcher.quads().vertices();
        // The first of a quad's four vertices stands for the whole quad.
        for (size_t i = 0; i < v.size(); i += 4) out.push_back(v[i].color);
        return out;
    }
    // Packs expected colours with the renderer's own function, so they can be compared exactly as
    // integers.
    static uint32_t packed(float r, float g, float b, float a = 1) { return render::packColor({r, g, b, a}); }

    ui::UiBatcher batcher{ui::Font::shared()};
};

TEST_F(UiBatcherTest, ElementsDrawDepthFirstInSceneOrder) {
    auto* canvas = testing_support::addCanvas(scene(), "HUD");
    auto* parent = addImage(canvas, "parent", {1, 0, 0, 1});
    addImage(&parent->object(), "child", {0, 1, 0, 1});
    addImage(canvas, "sibling", {0, 0, 1, 1});
    // The child comes before the sibling. Going level by level would give red, blue, green
    // instead.
    EXPECT_EQ(drawnColors(), (std::vector<uint32_t>{packed(1, 0, 0), packed(0, 1, 0), packed(0, 0, 1)}));
}

TEST_F(UiBatcherTest, CanvasesDrawBySortOrderThenSceneOrder) {
    addImage(testing_support::addCanvas(scene(), "Top", 5), "a", {1, 0, 0, 1});
    addImage(testing_support::addCanvas(scene(), "Bottom", -1), "b", {0, 1, 0, 1});
    addImage(testing_support::addCanvas(scene(), "Middle", 5), "c", {0, 0, 1, 1});
    // Order -1 is drawn first although it was created second. The other two share order 5,
    // whatever their names say, and keep the order of creation.
    EXPECT_EQ(drawnColors(), (std::vector<uint32_t>{packed(0, 1, 0), packed(1, 0, 0), packed(0, 0, 1)}));
}

TEST_F(UiBatcherTest, InactiveObjectsAndDisabledImagesAreNotDrawn) {
    auto* canvas = testing_support::addCanvas(scene(), "HUD");
    auto* hidden = addImage(canvas, "hidden", {1, 0, 0, 1});
    addImage(&hidden->object(), "underHidden", {1, 1, 0, 1});
    addImage(canvas, "disabled", {0, 1, 0, 1})->setEnabled(false);
    addImage(canvas, "shown", {0, 0, 1, 1});
    // Deactivating the parent must hide its child too, though the child itself was never touched.
    hidden->object().setActive(false);
    EXPECT_EQ(drawnColors(), (std::vector<uint32_t>{packed(0, 0, 1)}));
}

TEST_F(UiBatcherTest, UiOutsideACanvasIsNotDrawn) {
    addImage(nullptr, "loose", {1, 0, 0, 1});
    EXPECT_TRUE(drawnColors().empty());
}

TEST_F(UiBatcherTest, NonInteractableButtonAndItsChildrenTakeTheDisabledTint) {
    auto* canvas = testing_support::addCanvas(scene(), "HUD");
    auto* counter = testing_support::addButton(scene(), canvas, "Fire", {100, 100});
    addImage(&counter->object(), "label", {1, 1, 1, 1});
    auto* button = counter->object().getComponent<ui::Button>();
    button->disabledTint = {0.5f, 0.5f, 0.5f, 1};
    // While the button is interactable its disabled tint has no effect, and both quads stay white.
    EXPECT_EQ(drawnColors(), (std::vector<uint32_t>{packed(1, 1, 1), packed(1, 1, 1)}));
    button->interactable = false;
    // The tint multiplies each colour, so white becomes 0.5. The label has no button of its own
    // and takes the tint from its parent.
    EXPECT_EQ(drawnColors(), (std::vector<uint32_t>{packed(0.5f, 0.5f, 0.5f), packed(0.5f, 0.5f, 0.5f)}));
}

TEST_F(UiBatcherTest, RectanglesAndTextShareOneBatch) {
    auto* canvas = testing_support::addCanvas(scene(), "HUD");
    for (int i = 0; i < 5; ++i) {
        addImage(canvas, "panel", {0.2f, 0.2f, 0.2f, 1});
        auto* t = testing_support::addElement(scene(), canvas, "label", {100, 100}, {200, 40})->addComponent<ui::Text>();
        t->text = "Ammo 30";
    }
    batcher.build(scene());
    EXPECT_EQ(batcher.quads().batches().size(), 1u);
    // Panels and labels alternate, so a separate batch for text would show up here as more than
    // one.
    EXPECT_EQ(batcher.quads().quadCount(), 5u + 5u * 6u);
}

}  // namespace
