// The printing module: print jobs over Qt Print Support (see
// platform/qt/qt_printer.h), loaded by the terminal at its first print or
// page measure.
#include "platform/qt/modules/print_engine.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <exception>
#include <memory>

namespace platform::qt {

namespace {

// An empty pdfFile picks the system's default printer; a name picks a PDF file with receipt-sized
// pages and no margins. Null means that there is no default printer, which print() reports as
// NotStarted and printableSize() answers with the fallback size.
std::unique_ptr<QPrinter> makePrinter(const std::string& pdfFile) {
    if (pdfFile.empty()) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return nullptr;
        auto p = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::NativeFormat);
        return p;
    }
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(QString::fromStdString(pdfFile));
    p->setPageSize(QPageSize(QSizeF(kFallbackWidth, kFallbackHeight), QPageSize::Point, "receipt"));
    p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    return p;
}

// The printable area in points; receipt paper where the printer (or its
// absence) gives none.
QSizeF printableSize(const QPrinter* p) {
    // Width and height fall back separately, so a printer that reports 200 by 0 gives 200 by 800.
    // Without a printer the size is empty and both fall back, to 226 by 800.
    const QSizeF area = p ? p->pageLayout().paintRect(QPageLayout::Point).size() : QSizeF();
    return {area.width() > 0 ? area.width() : kFallbackWidth, area.height() > 0 ? area.height() : kFallbackHeight};
}

// Draws text at x with its baseline at y, each tab moving to the next stop
// (stops in points from x; past the last stop a tab is one blank wide).
void drawLine(QPainter& painter, const QFontMetricsF& fm, double scale, const PrintText& line, const std::vector<double>& stops) {
    const QString text = QString::fromStdString(line.text);
    const QStringList parts = text.split('\t');
    double at = 0;  // points from x
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            // The first stop beyond the text wins, so the stops must ascend. With stops at 50 and
            // 100 and a first part 30 wide, the tab goes to 50; text ending exactly at 50 goes on
            // to 100, the small margin absorbing rounding.
            double next = -1;
            for (double s : stops)
                if (s > at + 1e-9) {
                    next = s;
                    break;
                }
            at = next >= 0 ? next : at + fm.horizontalAdvance(' ') / scale;
        }
        if (!parts[i].isEmpty()) painter.drawText(QPointF((line.x + at) * scale, line.y * scale), parts[i]);
        // The metrics measure in device units while at counts points, hence the division.
        at += fm.horizontalAdvance(parts[i]) / scale;
    }
}

PrintResult print(const std::string& pdfFile, const PrintJob& job) {
    try {
        // Declared before the painter, so that the painter is destroyed first: it must not outlive
        // the device it paints on.
        auto printer = makePrinter(pdfFile);
        if (!printer) return PrintResult::NotStarted;
        QPainter painter;
        if (!painter.begin(printer.get())) return PrintResult::NotStarted;

        // Positions in the job are points: at 600 dots per inch the scale is 8.33, and x = 72
        // becomes 600.
        const double scale = printer->resolution() / 72.0;  // device units per point
        const QSizeF page = printableSize(printer.get());
        const double pageH = page.height();
        const double pageW = page.width();

        QFont font(QString::fromStdString(job.font));
        font.setPointSizeF(job.size > 0 ? job.size : 8);
        painter.setFont(font);
        const QFontMetricsF fm(font, printer.get());
        painter.setPen(Qt::black);

        const int pages = std::max(1, job.pages);
        for (int k = 0; k < pages; ++k) {
            if (k > 0 && !printer->newPage()) {
                printer->abort();
                painter.end();
                return PrintResult::PageError;
            }
            painter.save();
            // Each page draws the whole job, shifted up by the pages before it: with pages 800
            // high, y = 850 lands at 50 on the second. The clip is set before the shift and so
            // stays on the page.
            painter.setClipRect(QRectF(0, 0, pageW * scale, pageH * scale));
            painter.translate(0, -k * pageH * scale);
            for (const PrintText& line : job.lines) drawLine(painter, fm, scale, line, job.tabStops);
            for (const PrintText& box : job.boxes) {
                // A box that starts near or past the right edge keeps 10 points to wrap in: x =
                // 220 on a page 226 wide gives 10, not 6.
                const double width = std::max(10.0, pageW - box.x);
                painter.drawText(QRectF(box.x * scale, box.y * scale, width * scale, pageH * pages * scale),
                                 Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(box.text));
            }
            painter.restore();
        }
        if (!painter.end()) return PrintResult::OtherError;
        if (printer->printerState() == QPrinter::Error || printer->printerState() == QPrinter::Aborted) return PrintResult::OtherError;
        return PrintResult::Printed;
    } catch (const std::exception&) {
        return PrintResult::OtherError;
    }
}

}  // namespace

}  // namespace platform::qt

extern "C" Q_DECL_EXPORT void terminal_print_page(const char* pdfFile, double* width, double* height) {
    // The printer is a temporary that lasts just until its size is read; a null pdfFile counts as
    // empty.
    const QSizeF size = platform::qt::printableSize(platform::qt::makePrinter(pdfFile ? pdfFile : "").get());
    *width = size.width();
    *height = size.height();
}

extern "C" Q_DECL_EXPORT int terminal_print_job(const char* pdfFile, const platform::PrintJob* job) {
    return static_cast<int>(platform::qt::print(pdfFile ? pdfFile : "", *job));
}
