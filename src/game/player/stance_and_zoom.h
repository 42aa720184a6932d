#pragma once
// Crouch and zoom. Each use of the crouch control calls crouch then crouchUP, toggling between
// crouched and standing (the first use crouches): the body's capsule shrinks or grows and the
// control shows the other stance. The zoom control narrows the view by 10 degrees while held
// and brings the rifle to the centre.

namespace game {

class fire;

class StanceAndZoom {
public:
    explicit StanceAndZoom(fire& owner) : owner_(owner) {}

    // The capsule and the control's sprite for the stance crouchState leads to.
    void changeStance();
    // crouchState flips.
    void flipStance();
    void zoomIn();
    void zoomOut();

private:
    void zoom(float rifleX, float fieldOfViewChange, bool zoomed);

    fire& owner_;
};

}  // namespace game
