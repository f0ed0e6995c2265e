/*
 * Forwards page measures and print jobs to functions looked up by name in the printing module,
 * passing the PDF path along, and falls back to fixed answers when a function is not found.
 */
#include "platform/qt/qt_printer.h"

#include <iostream>

#include "platform/qt/modules/print_engine.h"
#include "platform/qt/qt_module.h"

namespace platform::qt {

namespace {

// The module's routine of that name; nullptr (said once) when the module
// cannot be loaded.
template <typename Fn>
Fn printing(const char* symbol) {
    static bool told = false;
    std::string why;
    auto fn = reinterpret_cast<Fn>(moduleSymbol(kPrintingModule, symbol, &why));
    if (!fn && !told) {
        told = true;
        std::cerr << "printing: the printing module is not loaded, nothing prints (" << why << ")\n";
    }
    return fn;
}

}  // namespace

QtPrinter::QtPrinter() = default;

QtPrinter QtPrinter::toPdf(const std::string& file) {
    QtPrinter p;
    p.pdfFile_ = file;
    return p;
}

double QtPrinter::pageWidth() {
    // Set before the lookup, so without the module the fallback size is what the caller gets. The
    // page function takes both sizes, hence the unused height here.
    double w = kFallbackWidth, h = kFallbackHeight;
    if (auto page = printing<PrintPage>(kPrintPage)) page(pdfFile_.c_str(), &w, &h);
    return w;
}

double QtPrinter::pageHeight() {
    double w = kFallbackWidth, h = kFallbackHeight;
    if (auto page = printing<PrintPage>(kPrintPage)) page(pdfFile_.c_str(), &w, &h);
    return h;
}

PrintResult QtPrinter::print(const PrintJob& job) {
    auto printJob = printing<PrintJobFn>(kPrintJob);
    // The module's result is cast straight to PrintResult, so its values must match that enum's.
    return printJob ? static_cast<PrintResult>(printJob(pdfFile_.c_str(), &job)) : PrintResult::NotStarted;
}

}  // namespace platform::qt
