// The SVG module: documents parsed and drawn by Qt Svg.
#include "svg_document.h"

#include <QSvgRenderer>

#include <memory>

namespace {

class QtSvgDocument final : public ui::qt::art::SvgDocument {
public:
    explicit QtSvgDocument(const QString& path) : renderer_(path) {}
    bool valid() const { return renderer_.isValid(); }
    QRectF viewBox() const override { return renderer_.viewBoxF(); }
    QSize defaultSize() const override { return renderer_.defaultSize(); }
    bool hasElement(const QString& id) const override { return renderer_.elementExists(id); }
    QRectF elementBounds(const QString& id) const override {
        // Qt leaves the transforms of an element's parents out of its bounds, so they are applied
        // here; without them an element in a moved group would be placed wrongly.
        return renderer_.transformForElement(id).mapRect(renderer_.boundsOnElement(id));
    }
    void render(QPainter* painter, const QString& element, const QRectF& bounds) override {
        if (element.isEmpty()) renderer_.render(painter, bounds);
        else renderer_.render(painter, element, bounds);
    }

private:
    QSvgRenderer renderer_;
};

}  // namespace

// C linkage keeps the exported name unmangled, so it must stay the same as kOpenSvg.
extern "C" Q_DECL_EXPORT ui::qt::art::SvgDocument* terminal_svg_open(const QString& path) {
    auto doc = std::make_unique<QtSvgDocument>(path);
    // An invalid document is deleted here by its unique_ptr; a valid one is released to the
    // caller.
    return doc->valid() ? doc.release() : nullptr;
}
