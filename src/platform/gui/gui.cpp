/*
 * Keeps one process-wide list of the boxes drawn in the current frame, stamped with the frame
 * number. box() appends to it, and readers get it only while the stamp matches the clock.
 */
#include "platform/gui/gui.h"

#include "platform/render/screen.h"
#include "platform/time/clock.h"

namespace platform::gui {
namespace {

struct Record {
    long frame = -1;
    std::vector<RecordedBox> boxes;
};

Record& record() {
    static Record r;
    return r;
}

}  // namespace

void box(const Rect& rect, const Style& style) {
    Record& r = record();
    // The first box of a new frame drops the old ones, even if clearRecordedBoxes() was not
    // called.
    if (r.frame != time::frameCount()) {
        r.boxes.clear();
        r.frame = time::frameCount();
    }
    const Texture* t = style.normalBackground;
    r.boxes.push_back({rect, t ? t->getPixel(0, 0) : Color{0, 0, 0, 0}, t});
}

int screenWidth() { return render::Screen::width(); }
int screenHeight() { return render::Screen::height(); }

void clearRecordedBoxes() {
    record().boxes.clear();
    record().frame = -1;
}

const std::vector<RecordedBox>& recordedBoxes() {
    static const std::vector<RecordedBox> none;
    const Record& r = record();
    // A stale record reads as empty without being changed.
    return r.frame == time::frameCount() ? r.boxes : none;
}

}  // namespace platform::gui
