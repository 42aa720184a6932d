// Clipping to a viewport: what a scrolling list's rows draw and where they take pointers, and
// the hand-over of a drag that starts on a button to the list that scrolls.

#include "platform/ui/rect_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "harness/engine_fixture.h"
#include "platform/ui/event_system.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_batcher.h"
#include "platform/ui/ui_test_scene.h"

namespace {

using namespace platform;
using scene::Object;

// One drawn rectangle, given by two opposite corners in screen pixels. Screen y runs down, so y0
// is the upper edge and the smaller number. Only u is kept of the texture coordinates, since the
// one test that looks at the texture cuts a glyph at its side.
struct Quad {
    float x0, y0, x1, y1, u0, u1;
};

// A list that scrolls, recording what it is handed.
struct Scroller : scene::Component, ui::PointerHandler {
    std::vector<Vec2> downs;
    // Sum of all deltas received, so it equals the total travel however many drag events carried
    // it.
    Vec2 dragged;
    int ups = 0;
    void pointerDown(const ui::PointerEvent& e) override { downs.push_back(e.position); }
    void drag(const ui::PointerEvent& e) override { dragged = dragged + e.delta; }
    void pointerUp(const ui::PointerEvent&) override { ++ups; }
    // Marks this component as one that may take over a drag begun on a child.
    bool scrolls() const override { return true; }
    // One scroller serves a whole table of cases, so its record must be emptied before each one.
    void forget() { downs.clear(), dragged = {}, ups = 0; }
    static void describe(scene::TypeBuilder<Scroller>&) {}
};

class RectClipTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        // The event system is reached through static calls, so its state outlives a test.
        // Resetting it here and in TearDown keeps a pointer held by one test from reaching the
        // next.
        ui::EventSystem::reset();
        canvas = testing_support::addCanvas(scene(), "Canvas");
        // Canvas units are pixels; y up from the bottom of the screen.
        viewport = testing_support::addElement(scene(), canvas, "Viewport", {200, 200}, {200, 100});
    }
    void TearDown() override { ui::EventSystem::reset(); }

    // The centre is measured from the bottom left corner of the parent, or of the canvas when no
    // parent is given. The clip points at the fixture's viewport; a test that needs another one
    // reassigns it afterwards.
    Object* clippedImage(const std::string& name, Vec2 centre, Vec2 size, Object* parent = nullptr) {
        Object* o = testing_support::addElement(scene(), parent ? parent : canvas, name, centre, size);
        o->addComponent<ui::Image>();
        o->addComponent<ui::RectClip>()->viewport = viewport;
        return o;
    }
    // Rebuilds the batch on each call, so the result follows whatever the test has changed in the
    // scene since the last one.
    std::vector<Quad> quads() {
        batcher.build(scene());
        std::vector<Quad> out;
        const auto& v = batcher.quads().vertices();
        // A quad takes four consecutive vertices. The first and third are opposite corners, which
        // is enough to describe an upright rectangle.
        for (size_t i = 0; i < v.size(); i += 4)
            out.push_back({v[i].x, v[i].y, v[i + 2].x, v[i + 2].y, v[i].u, v[i + 2].u});
        return out;
    }
    // Turns canvas y, which runs up, into screen y, which runs down. The higher canvas edge
    // therefore gives the smaller result: screenY(220) is 40 less than screenY(180).
    static float screenY(float canvasY) { return float(render::Screen::height()) - canvasY; }

    Object* canvas = nullptr;
    Object* viewport = nullptr;
    ui::UiBatcher batcher{ui::Font::shared()};
};

TEST_F(RectClipTest, RowsDrawOnlyInsideTheViewport) {
    // The viewport spans x 100..300, canvas y 150..250.
    struct Case {
        const char* what;
        Vec2 centre, size;
        bool drawn;
        float x0, x1, top, bottom;  // screen pixels of what is drawn
    };
    // The second row spans y 130..170 and the viewport starts at 150, so 150..170 is left. The
    // third spans x 250..350 and keeps 250..300. The last spans y 80..120, wholly below the
    // viewport, and must give no quad at all rather than an empty one.
    const Case cases[] = {
        {"inside: whole", {200, 200}, {100, 40}, true, 150, 250, screenY(220), screenY(180)},
        {"across the bottom edge: cut there", {200, 150}, {100, 40}, true, 150, 250, screenY(170), screenY(150)},
        {"across a side: cut there", {300, 200}, {100, 40}, true, 250, 300, screenY(220), screenY(180)},
        {"below: not at all", {200, 100}, {100, 40}, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object* row = clippedImage("row", c.centre, c.size);
        std::vector<Quad> drawn = quads();
        // Has to stop the test on a mismatch, because drawn[0] is read next.
        ASSERT_EQ(drawn.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_FLOAT_EQ(drawn[0].x0, c.x0);
            EXPECT_FLOAT_EQ(drawn[0].x1, c.x1);
            EXPECT_FLOAT_EQ(drawn[0].y0, c.top);
            EXPECT_FLOAT_EQ(drawn[0].y1, c.bottom);
        }
        // Rows of earlier cases stay in the scene. Left active, this one would add its quad to the
        // next case and break the count.
        row->setActive(false);
    }
}

TEST_F(RectClipTest, AClipCoversTheRowsChildrenAndNestsWithAnother) {
    Object* row = clippedImage("row", {200, 250}, {100, 40});  // its upper half is outside
    // Children sit from the row's bottom left corner (150, 230).
    testing_support::addElement(scene(), row, "label", {50, 30}, {100, 20})->addComponent<ui::Image>();
    Object* inner = testing_support::addElement(scene(), canvas, "Inner", {150, 200}, {200, 200});
    // The row's corner is at (150, 230), so this element spans x 100..300 and y 230..250. The
    // label above spans y 250..270 and only touches the viewport's upper edge, which is not enough
    // to draw it.
    Object* nested = clippedImage("nested", {50, 10}, {200, 20}, row);
    // Replaces the viewport set by clippedImage. The row's own clip still applies to its child, so
    // what shows is the overlap of both, x 100..250.
    nested->getComponent<ui::RectClip>()->viewport = inner;  // x 50..250 under the row's 100..300
    std::vector<Quad> drawn = quads();
    ASSERT_EQ(drawn.size(), 2u) << "the row's child above the viewport is not drawn";
    EXPECT_FLOAT_EQ(drawn[0].y0, screenY(250)) << "the row";
    EXPECT_FLOAT_EQ(drawn[1].x0, 100) << "the nested element, in both viewports";
    EXPECT_FLOAT_EQ(drawn[1].x1, 250);
}

TEST_F(RectClipTest, AGlyphCutInTwoKeepsItsHalfOfTheTexture) {
    Object* label = testing_support::addElement(scene(), canvas, "label", {200, 200}, {200, 60});
    auto* text = label->addComponent<ui::Text>();
    text->text = "W";
    text->fontSize = 40;
    // Measured before the label has a clip, as the reference for the cut glyph.
    const Quad whole = quads().at(0);
    const float middle = (whole.x0 + whole.x1) / 2;
    auto* rt = viewport->getComponent<ui::RectTransform>();
    // Puts the viewport's right edge on the middle of the glyph. With a middle of 200 the width is
    // 100 and the centre 150, which gives edges at 100 and 200.
    rt->sizeDelta = {middle - 100, 100};  // its left edge stays at 100
    rt->anchoredPosition = {100 + rt->sizeDelta.x / 2, 200};
    label->addComponent<ui::RectClip>()->viewport = viewport;
    const Quad half = quads().at(0);
    EXPECT_FLOAT_EQ(half.x0, whole.x0);
    EXPECT_NEAR(half.x1, middle, 1e-3f);
    // The texture range must shrink in step with the quad. If u1 stayed as it was, the whole
    // letter would be squeezed into half its width.
    EXPECT_NEAR(half.u1, (whole.u0 + whole.u1) / 2, 1e-5f);
}

TEST_F(RectClipTest, PointersHitARowOnlyWhereItShows) {
    auto* button = testing_support::addButton(scene(), canvas, "row", {200, 250}, {100, 40});
    button->object().addComponent<ui::RectClip>()->viewport = viewport;
    // The row spans canvas y 230..270 and the viewport ends at 250, so 260 misses and 240 hits.
    // The single press counted below shows that the first pointer never reached the button.
    EXPECT_FALSE(ui::EventSystem::pointerDown({200, screenY(260)}, 1)) << "the part outside";
    EXPECT_TRUE(ui::EventSystem::pointerDown({200, screenY(240)}, 2)) << "the part inside";
    EXPECT_EQ(button->presses, 1);
    const ui::Rect shown = ui::visibleRect(button->object());
    EXPECT_FLOAT_EQ(shown.y, screenY(250));
    EXPECT_FLOAT_EQ(shown.height, 20);
}

TEST_F(RectClipTest, ADragFromAButtonGoesToTheListAndTheButtonDoesNotClick) {
    scene::TypeRegistry::instance().add<Scroller>("test_scroller");
    Object* list = testing_support::addElement(scene(), canvas, "List", {200, 200}, {300, 300});
    auto* scroller = list->addComponent<Scroller>();
    auto* button = testing_support::addButton(scene(), list, "row", {150, 150}, {100, 40});
    // The list's corner is at (50, 50), which puts the row's centre at canvas (200, 200).
    const Vec2 start = testing_support::screenCentre(button->object());
    // Scaled from dp so that the gestures mean the same at any pixel density. The cases use half,
    // three times and twice this distance and so stay clear of the exact limit.
    const float slop = 8 * ui::pixelsPerDp();
    struct Case {
        const char* what;
        Vec2 travel;
        bool scrolls;
    };
    const Case cases[] = {
        {"a finger that trembles taps", {0, slop * 0.5f}, false},
        {"a finger that travels scrolls", {0, -slop * 3}, true},
        {"sideways too", {slop * 2, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        button->presses = button->releases = button->clicks = 0;
        scroller->forget();
        ASSERT_TRUE(ui::EventSystem::pointerDown(start, 5));
        // One move covers the whole travel, so the distance before the hand-over must reach the
        // list too and not be swallowed.
        ui::EventSystem::pointerMove(start + c.travel, 5);
        ui::EventSystem::pointerUp(start + c.travel, 5);
        EXPECT_EQ(button->presses, 1);
        // The button is let go in both outcomes; only the click depends on whether the list took
        // the drag.
        EXPECT_EQ(button->releases, 1);
        EXPECT_EQ(button->clicks, c.scrolls ? 0 : 1);
        ASSERT_EQ(scroller->downs.size(), c.scrolls ? 1u : 0u);
        // A tap leaves downs empty, so downs[0] must not be read.
        if (!c.scrolls) continue;
        EXPECT_FLOAT_EQ(scroller->downs[0].y, start.y) << "from where the finger went down";
        EXPECT_FLOAT_EQ(scroller->dragged.x, c.travel.x) << "the whole way";
        EXPECT_FLOAT_EQ(scroller->dragged.y, c.travel.y);
        EXPECT_EQ(scroller->ups, 1);
    }
}

// A control that follows its own pointer keeps its drags unless it yields them.
struct Slider : scene::Component, ui::PointerHandler {
    int downs = 0, drags = 0, ups = 0, cancels = 0;
    void pointerDown(const ui::PointerEvent&) override { ++downs; }
    void drag(const ui::PointerEvent&) override { ++drags; }
    void pointerUp(const ui::PointerEvent&) override { ++ups; }
    void pointerCancel(const ui::PointerEvent&) override { ++cancels; }
    // Gives up a drag that is more vertical than horizontal. The comparison is strict, so an exact
    // diagonal such as (10, 10) stays with the slider.
    bool yieldsDrag(Vec2 travel) const override { return std::abs(travel.y) > std::abs(travel.x); }
    static void describe(scene::TypeBuilder<Slider>&) {}
};

TEST_F(RectClipTest, AControlOfItsOwnPointerHandsOnOnlyTheDragsItYields) {
    scene::TypeRegistry::instance().add<Scroller>("test_scroller");
    scene::TypeRegistry::instance().add<Slider>("test_slider");
    Object* list = testing_support::addElement(scene(), canvas, "List", {200, 200}, {300, 300});
    auto* scroller = list->addComponent<Scroller>();
    Object* track = testing_support::addElement(scene(), list, "track", {150, 150}, {120, 40});
    track->addComponent<ui::Image>();
    auto* slider = track->addComponent<Slider>();
    const Vec2 start = testing_support::screenCentre(*track);
    const float far = 30 * ui::pixelsPerDp();
    struct Case {
        const char* what;
        Vec2 travel;
        bool handedOn;
    };
    // In dp the travels are (30, 9), which the slider keeps, and (9, -30), which it yields.
    const Case cases[] = {
        {"along the track", {far, far * 0.3f}, false},
        {"up the screen", {far * 0.3f, -far}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slider->downs = slider->drags = slider->ups = slider->cancels = 0;
        scroller->forget();
        ASSERT_TRUE(ui::EventSystem::pointerDown(start, 6));
        ui::EventSystem::pointerMove(start + c.travel, 6);
        ui::EventSystem::pointerUp(start + c.travel, 6);
        EXPECT_EQ(slider->downs, 1);
        // A gesture handed on ends for the slider in one cancel, with no drag and no up. The list
        // then gets the down and the up in its place.
        EXPECT_EQ(slider->drags, c.handedOn ? 0 : 1);
        EXPECT_EQ(slider->ups, c.handedOn ? 0 : 1);
        EXPECT_EQ(slider->cancels, c.handedOn ? 1 : 0);
        EXPECT_EQ(scroller->downs.size(), c.handedOn ? 1u : 0u);
        EXPECT_EQ(scroller->ups, c.handedOn ? 1 : 0);
    }
}

}  // namespace
