/*
 * Turns a printout's text into placed lines, measures the block and sends it to the printer as one
 * job. print() has layoutPrintout build the job, which cuts the text with splitLines, and folds a
 * throw from layout or printer into OtherError. printFailed then reduces the result to a yes or
 * no, with the page error left to the caller's choice.
 */
#include "games/common/print_engine.h"

#include <algorithm>
#include <cmath>

namespace games::common {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (;;) {
        auto nl = text.find('\n', start);
        // The rest after the last break is kept even when empty, so "" gives one empty line and
        // "a\n" gives "a" and "".
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

platform::PrintJob layoutPrintout(const Printout& printout, double pageHeight) {
    using G = PrintGeometry;
    platform::PrintJob job;
    job.font = "Arial";
    job.size = 8;
    job.locale = "en";
    job.tabStops = printout.tabStops;

    auto all = splitLines(printout.text);
    // The clamp keeps the index inside the split lines when lineCount is too large, and a negative
    // count lays out nothing.
    int count = std::max(0, std::min<int>(printout.lineCount, static_cast<int>(all.size())));
    double top = 0, bottom = 0;
    bool any = false;
    for (int i = 0; i < count; ++i) {
        double baseline = G::kFirstBaseline + G::kLinePitch * i;
        job.lines.push_back({all[static_cast<std::size_t>(i)], G::kLineX, baseline});
        // Three lines have baselines 60, 70 and 80, so the block runs from 52 to 82 and is 30
        // high.
        double t = baseline - G::kAscent, b = baseline + G::kDescent;
        top = any ? std::min(top, t) : t;
        bottom = any ? std::max(bottom, b) : b;
        any = true;
    }
    if (printout.trailing) {
        // The next baseline place serves as the box's top edge: after seven lines y is 130, and a
        // one-line box ends at 144, making the block 92 high.
        double y = G::kFirstBaseline + G::kLinePitch * count;
        job.boxes.push_back({*printout.trailing, G::kBoxX, y});
        double h = G::kBoxLineHeight * static_cast<double>(splitLines(*printout.trailing).size());
        top = any ? std::min(top, y) : y;
        bottom = any ? std::max(bottom, y + h) : y + h;
        any = true;
    }
    job.contentHeight = any ? bottom - top : 0;
    job.pages = 1;
    // A block 250 high on a page of 100 takes 3 slices; a page height of zero or less keeps one
    // page and avoids the division.
    if (pageHeight > 0 && job.contentHeight > pageHeight)
        job.pages = static_cast<int>(std::ceil(job.contentHeight / pageHeight));
    return job;
}

platform::PrintResult PrintEngine::print(const Printout& printout, const std::function<void()>& afterStart) {
    platform::PrintJob job;
    try {
        // A throw here returns before anything reaches the printer, so afterStart does not run.
        job = layoutPrintout(printout, printer_.pageHeight());
    } catch (...) {
        return platform::PrintResult::OtherError;
    }
    platform::PrintResult result;
    try {
        result = printer_.print(job);
    } catch (...) {
        result = platform::PrintResult::OtherError;
    }
    // The printer reports the whole job at once; a job that printed or lost
    // a page had started, so the after-start action belongs to it.
    if (afterStart && (result == platform::PrintResult::Printed || result == platform::PrintResult::PageError))
        afterStart();
    return result;
}

bool printFailed(platform::PrintResult result, bool pageErrorIsFatal) {
    switch (result) {
        case platform::PrintResult::Printed:
        case platform::PrintResult::NotStarted: return false;
        case platform::PrintResult::PageError: return pageErrorIsFatal;
        case platform::PrintResult::OtherError: return true;
    }
    // A value that none of the cases names counts as a failure.
    return true;
}

}  // namespace games::common
