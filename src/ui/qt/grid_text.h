#pragma once
// Texts and sizes shared by the drawn boxes and the ready-made widgets.
#include <QFont>
#include <QFontMetrics>
#include <QStaticText>
#include <QString>

#include <string>
#include <vector>

#include "core/json.h"
#include "stage/control.h"

namespace ui::qt {

// A grid cell's text: text as sent, numbers in their shortest decimal form,
// nothing for a missing key or null.
QString gridCellText(const stage::GridRow& row, const std::string& key);

// A cell's text laid out into `shown` as it shows in `width` pixels: elided
// as metrics.elidedText(text, mode, width) elides it, and prepared for
// `font`. A text that fits is shaped once, not measured first.
void layOutCellText(QStaticText& shown, const QString& text, const QFont& font, const QFontMetrics& metrics,
                    Qt::TextElideMode mode, int width);

// Column widths: a column's own width, and the rest of the grid's width
// shared evenly by the columns without one.
std::vector<double> columnWidths(const stage::Control& grid, double totalWidth);
std::vector<double> columnWidths(const std::vector<stage::GridColumn>& columns, double totalWidth);

// Decimals a stepper shows: none for whole steps and bounds, else as many as
// the step has (at most 4).
int stepperDecimals(const stage::Control& stepper);
QString stepperText(const stage::Control& stepper);

}  // namespace ui::qt
