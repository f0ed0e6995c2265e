#pragma once
// The helpers a game's screen is laid out with: a control placed in its
// parent with its artwork and poses, a label that lets presses through to
// what lies under it, and a control turned about its centre.
#include <cstdint>
#include <string>

#include "stage/control.h"

namespace games::common {

// The colours of the screens' texts.
inline constexpr std::uint32_t kTextGold = 0xF2C14E;
inline constexpr std::uint32_t kTextWhite = 0xFFFFFF;
inline constexpr std::uint32_t kTextSoft = 0xA9BCD6;

stage::Control& place(stage::Control& parent, stage::Kind kind, const std::string& name, double x, double y,
                      double w, double h, const std::string& skin = {}, int poses = 1);

stage::Control& label(stage::Control& parent, const std::string& name, double x, double y, double w, double h,
                      double size, bool bold, bool centred, std::uint32_t color, const std::string& initial = {});

// Shows text on c and asks for it to be drawn again; a control that shows
// that text already is left as it is. True when the text changed.
bool setText(stage::Control& c, const std::string& text);

// Placed with its origin at its centre: (cx, cy) is where the centre stands.
stage::Control& centred(stage::Control& parent, stage::Kind kind, const std::string& name, double cx, double cy,
                        double w, double h, const std::string& skin, int poses = 1);

}  // namespace games::common
