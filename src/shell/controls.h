#pragma once
// The control makers the terminal's own screens share.
#include <cstdint>
#include <string>

#include "stage/control.h"

namespace shell {

// A control of `kind` at (x, y, w, h) with its text look.
stage::Control& addStyled(stage::Control& parent, stage::Kind kind, const std::string& name, double x, double y,
                          double w, double h, double size, bool bold = false, bool centred = false,
                          std::uint32_t color = 0xFFFFFF);

// A control of `kind` at (x, y, w, h) drawn by `skin`.
stage::Control& addSkinned(stage::Control& parent, stage::Kind kind, const std::string& name, const std::string& skin,
                           double x, double y, double w, double h);

// A clip drawn by `skin` that takes no presses: a backdrop, a bar, a frame.
stage::Control& addArtwork(stage::Control& parent, const std::string& name, const std::string& skin, double x,
                           double y, double w, double h);

}  // namespace shell
