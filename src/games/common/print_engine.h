#pragma once
// The one printing block of the terminal. A printout hands it a text, the
// number of lines to lay out and its tab stops (and, optionally, a text box
// placed under the lines and an action run as soon as the job has started);
// the engine lays the lines out in Arial 8 at fixed places, cuts the block
// into page-high slices when it is taller than a page and prints it without
// a dialog.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace games::common {

// The error a caller sees when a page cannot be added to a started job.
inline constexpr const char* kPageErrorText = "Error #2057";

// What a printout gives the engine.
struct Printout {
    std::string text;
    int lineCount = 0;                              // lines laid out and printed; the rest is dropped
    std::vector<double> tabStops{1, 31, 61, 91};    // start-aligned, from the line's start
    std::optional<std::string> trailing;            // a text box under the last laid-out line
};

// The engine's fixed settings.
struct PrintGeometry {
    static constexpr double kLineX = 20;
    static constexpr double kFirstBaseline = 60;
    static constexpr double kLinePitch = 10;
    static constexpr double kLineWidth = 1000;
    static constexpr double kAscent = 8;    // of Arial 8: a line stands from baseline - 8 ...
    static constexpr double kDescent = 2;   // ... to baseline + 2
    static constexpr double kBoxX = 10;
    static constexpr double kBoxLineHeight = 14;  // the platform's default text style, per text line
};

// The lines of a text, cut at each "\n" (a text ending in "\n" ends with an
// empty line).
std::vector<std::string> splitLines(const std::string& text);

// The job the engine sends for a printout on a page pageHeight high: the
// counted lines at x 20, baselines 60, 70, ...; the trailing box at x 10 on
// the next line's place; the block's height and the number of page-high
// slices (1 when the block fits a page).
platform::PrintJob layoutPrintout(const Printout& printout, double pageHeight);

class PrintEngine {
public:
    explicit PrintEngine(platform::Printer& printer) : printer_(printer) {}

    // Prints without a dialog. NotStarted: nothing printed, nothing to tell.
    // PageError: a page could not be added ("Error #2057"). OtherError: any
    // other failure. afterStart runs once when the job has started (printed
    // or failed on a page), never when it did not start.
    platform::PrintResult print(const Printout& printout, const std::function<void()>& afterStart = {});

    platform::Printer& printer() { return printer_; }

private:
    platform::Printer& printer_;
};

// How the callers of a ticket printout treat its outcome: after a purchase,
// a claim or a cancel only a job that did not start and the page error are
// passed over; a reprint passes over only a job that did not start.
bool printFailed(platform::PrintResult result, bool pageErrorIsFatal);

}  // namespace games::common
