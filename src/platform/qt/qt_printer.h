#pragma once
// Printing without a dialog over Qt Print Support.
#include <string>

#include "platform/platform.h"

namespace platform::qt {

// Positions, sizes and tab stops of a job are in points from the top-left
// corner of the printable area; pageWidth()/pageHeight() give that area.
// Each line is drawn with its baseline at its y and its tabs expanded to the
// job's tab stops (measured from the line's x). Boxes wrap at the page's
// right edge. A job of pages > 1 prints slice k of the laid-out block (the
// band from k x pageHeight) on page k.
//
// The printing itself lives in the printing module (Qt Print Support),
// loaded at the first print or page measure. A module that cannot be loaded
// is reported once; then jobs are not started and the page is receipt paper.
class QtPrinter final : public Printer {
public:
    QtPrinter();  // the system's default printer
    // Into a PDF file instead (tests, or a printer-less desk).
    static QtPrinter toPdf(const std::string& file);

    double pageWidth() override;
    double pageHeight() override;
    PrintResult print(const PrintJob& job) override;

private:
    std::string pdfFile_;
};

}  // namespace platform::qt
