/*
 * Makes child controls under a given parent. Each maker adds the control, sets its bounds, fills
 * in a few look fields and returns the child by reference, so the caller can go on to set its text
 * or handlers.
 */
#include "shell/controls.h"

namespace shell {

stage::Control& addStyled(stage::Control& parent, stage::Kind kind, const std::string& name, double x, double y,
                          double w, double h, double size, bool bold, bool centred, std::uint32_t color) {
    stage::Control& c = parent.add(kind, name).setBounds(x, y, w, h);
    c.style.size = size;
    c.style.bold = bold;
    c.style.centred = centred;
    c.color = color;
    return c;
}

stage::Control& addSkinned(stage::Control& parent, stage::Kind kind, const std::string& name, const std::string& skin,
                           double x, double y, double w, double h) {
    stage::Control& c = parent.add(kind, name).setBounds(x, y, w, h);
    c.skin = skin;
    return c;
}

stage::Control& addArtwork(stage::Control& parent, const std::string& name, const std::string& skin, double x,
                           double y, double w, double h) {
    stage::Control& c = addSkinned(parent, stage::Kind::Clip, name, skin, x, y, w, h);
    // Set after addSkinned, which leaves armed as parent.add made it.
    c.armed = false;
    return c;
}

}  // namespace shell
