#pragma once
// Pictures of the stage without a window: the shown screen drawn by the
// same painter code as the live view, with inputs, grids, drop-downs and
// steppers drawn as the boxes the widgets look like. Needs a
// QGuiApplication (the offscreen platform serves).
#include <QImage>
#include <QSize>
#include <QString>

#include <string>

#include "stage/stage.h"

namespace ui::qt {

// The shown screen stretched to size (exact fit).
QImage renderToImage(stage::Stage& stage,
                     QSize size = QSize(static_cast<int>(stage::kDesignWidth), static_cast<int>(stage::kDesignHeight)));

// Writes renderToImage(stage) as a PNG file; false when it cannot be written.
bool snapshot(stage::Stage& stage, const std::string& path,
              QSize size = QSize(static_cast<int>(stage::kDesignWidth), static_cast<int>(stage::kDesignHeight)));

}  // namespace ui::qt
