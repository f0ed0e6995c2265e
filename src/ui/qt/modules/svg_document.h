#pragma once
// What the artwork cache asks of the SVG module (libterminal_svg.so): a
// parsed SVG document. The module links Qt Svg, so a start whose artwork
// all comes from the disk cache loads neither.
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>

namespace ui::qt::art {

class SvgDocument {
public:
    virtual ~SvgDocument() = default;
    // The document's view box (invalid when it has none) and default size.
    virtual QRectF viewBox() const = 0;
    virtual QSize defaultSize() const = 0;
    virtual bool hasElement(const QString& id) const = 0;
    // The element's bounds in the document's frame (its transform applied).
    virtual QRectF elementBounds(const QString& id) const = 0;
    // Draws the whole document (element empty) or the element into bounds.
    virtual void render(QPainter* painter, const QString& element, const QRectF& bounds) = 0;
};

inline constexpr const char* kSvgModule = "terminal_svg";
// SvgDocument* terminal_svg_open(const QString& path): the parsed file, or
// null when it is not a valid SVG; the caller owns it.
inline constexpr const char* kOpenSvg = "terminal_svg_open";
using OpenSvg = SvgDocument* (*)(const QString& path);

}  // namespace ui::qt::art
