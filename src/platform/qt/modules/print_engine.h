#pragma once
// What the terminal asks of the printing module (libterminal_printing.so).
#include "platform/platform.h"

namespace platform::qt {

// Receipt paper when the printer gives nothing better (an 80 mm roll).
inline constexpr double kFallbackWidth = 226, kFallbackHeight = 800;

inline constexpr const char* kPrintingModule = "terminal_printing";
// void terminal_print_page(const char* pdfFile, double* width, double* height):
// the printable area in points of the system's default printer (pdfFile
// empty) or of a PDF file's receipt page.
inline constexpr const char* kPrintPage = "terminal_print_page";
using PrintPage = void (*)(const char* pdfFile, double* width, double* height);
// int terminal_print_job(const char* pdfFile, const PrintJob* job): prints
// the job there without a dialog; a PrintResult.
inline constexpr const char* kPrintJob = "terminal_print_job";
using PrintJobFn = int (*)(const char* pdfFile, const PrintJob* job);

}  // namespace platform::qt
