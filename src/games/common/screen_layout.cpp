/*
 * Builds a screen's controls in layers. place() adds a child to its parent and gives it bounds,
 * skin and poses; label() and centred() start from the control it returns and change only what
 * differs. The reference handed back is the added control itself, so a caller can go on adjusting
 * it or use it as the parent of further controls.
 */
#include "games/common/screen_layout.h"

namespace games::common {

stage::Control& place(stage::Control& parent, stage::Kind kind, const std::string& name, double x, double y,
                      double w, double h, const std::string& skin, int poses) {
    auto& c = parent.add(kind, name).setBounds(x, y, w, h);
    c.skin = skin;
    if (poses > 1) c.setPoseCount(poses);
    return c;
}

stage::Control& label(stage::Control& parent, const std::string& name, double x, double y, double w, double h,
                      double size, bool bold, bool centred, std::uint32_t color, const std::string& initial) {
    auto& c = place(parent, stage::Kind::Text, name, x, y, w, h);
    c.style.size = size;
    c.style.bold = bold;
    c.style.centred = centred;
    c.color = color;
    c.text = initial;
    c.armed = false;  // labels let presses through to what is under them
    c.handCursor = false;
    return c;
}

stage::Control& centred(stage::Control& parent, stage::Kind kind, const std::string& name, double cx, double cy,
                        double w, double h, const std::string& skin, int poses) {
    auto& c = place(parent, kind, name, cx, cy, w, h, skin, poses);
    // The origin is counted from the control's own corner: 40 by 20 gives (20, 10), so x and y now
    // name the centre.
    c.originX = w / 2;
    c.originY = h / 2;
    return c;
}

bool setText(stage::Control& c, const std::string& text) {
    if (c.text == text) return false;
    c.text = text;
    c.touch();
    return true;
}

}  // namespace games::common
