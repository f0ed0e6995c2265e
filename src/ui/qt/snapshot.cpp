/*
 * Draws the stage's shown screen into an image in memory, which can then be saved as a PNG; an
 * empty size falls back to the design size.
 */
#include "ui/qt/snapshot.h"

#include <QPainter>

#include "ui/qt/stage_painter.h"

namespace ui::qt {

QImage renderToImage(stage::Stage& stage, QSize size) {
    if (size.isEmpty()) size = QSize(static_cast<int>(stage::kDesignWidth), static_cast<int>(stage::kDesignHeight));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(kNightBlue);
    QPainter p(&img);
    // Each axis has its own scale, so another aspect ratio stretches the picture.
    p.scale(size.width() / stage::kDesignWidth, size.height() / stage::kDesignHeight);
    PaintOptions o;
    o.drawWidgetKinds = true;
    paintScreen(p, stage.shown(), o);
    p.end();
    return img;
}

bool snapshot(stage::Stage& stage, const std::string& path, QSize size) {
    if (path.empty()) return false;
    return renderToImage(stage, size).save(QString::fromStdString(path), "PNG");
}

}  // namespace ui::qt
