/*
 * Turns cell and stepper values into display text, fits a cell's text to its width and splits a
 * grid's width among its columns. Nothing is kept between calls: layOutCellText leaves its result
 * in the QStaticText it is given. Both column overloads share one computation, and stepperText
 * formats with the decimals stepperDecimals finds.
 */
#include "ui/qt/grid_text.h"

#include <cmath>

namespace ui::qt {

QString gridCellText(const stage::GridRow& row, const std::string& key) {
    const core::Json* it = row.find(key);
    if (!it || it->is_null()) return {};
    if (it->is_boolean()) return it->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (auto t = core::toText(*it)) return QString::fromStdString(*t);
    // What toText gives no text for is shown as its JSON dump.
    return QString::fromStdString(it->dump());
}

namespace {

// Whether the elision measures the text as it is laid out: not so with
// length variants (parts apart by U+009C, the elision picks one) nor with a
// line or paragraph separator (laid out, it breaks the line).
bool measuredAsLaidOut(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() == 0x9C || c.unicode() == 0x2028 || c.unicode() == 0x2029) return false;
    return true;
}

}  // namespace

void layOutCellText(QStaticText& shown, const QString& text, const QFont& font, const QFontMetrics& metrics,
                    Qt::TextElideMode mode, int width) {
    // The default format would take text that looks like markup for rich text.
    shown.setTextFormat(Qt::PlainText);
    const bool whole = measuredAsLaidOut(text);
    if (whole) {
        shown.setText(text);
        shown.prepare(QTransform(), font);
        if (mode == Qt::ElideNone || shown.size().width() <= width) return;
    }
    // A text with separators or length variants comes here whatever its width, as its laid-out
    // size is not compared.
    const QString elided = metrics.elidedText(text, mode, width);
    if (whole && elided == text) return;  // (shorter than the ellipsis: kept whole)
    shown.setText(elided);
    shown.prepare(QTransform(), font);
}

std::vector<double> columnWidths(const stage::Control& grid, double totalWidth) {
    return columnWidths(grid.columns, totalWidth);
}

std::vector<double> columnWidths(const std::vector<stage::GridColumn>& columns, double totalWidth) {
    std::vector<double> w(columns.size(), 0);
    double fixed = 0;
    int shared = 0;
    for (const auto& c : columns) {
        if (c.width > 0) fixed += c.width;
        else ++shared;
    }
    // Fixed widths past the total leave 0 here, not a negative share. A total of 400 with widths
    // 100, 0, 0 gives 100, 150, 150.
    const double each = shared ? std::max(0.0, totalWidth - fixed) / shared : 0;
    for (std::size_t i = 0; i < columns.size(); ++i) w[i] = columns[i].width > 0 ? columns[i].width : each;
    return w;
}

int stepperDecimals(const stage::Control& s) {
    // The tolerance absorbs binary rounding of decimal fractions. With minimum 0, a step of 0.25
    // gives 2.5 at d = 1 and 25 at d = 2, so 2 decimals.
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
    if (whole(s.stepSize) && whole(s.minimum) && whole(s.maximum)) return 0;
    for (int d = 1; d <= 4; ++d) {
        const double k = std::pow(10.0, d);
        if (whole(s.stepSize * k) && whole(s.minimum * k)) return d;
    }
    return 4;
}

QString stepperText(const stage::Control& s) { return QString::number(s.value, 'f', stepperDecimals(s)); }

}  // namespace ui::qt
