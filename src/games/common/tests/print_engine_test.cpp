/*
 * Checks how a Printout becomes a print job and what follows from the printer's answer. The layout
 * is tested through layoutPrintout or through a PrintEngine on a fake printer that records each
 * job. Lines start at y 60 and step by 10, and the height of the block decides the page count. The
 * last test covers the results of printing: the engine runs the after-start action only for a
 * started job, and printFailed judges the result separately for purchase and reprint.
 */
#include "games/common/print_engine.h"

#include <gtest/gtest.h>

namespace games::common {
namespace {

struct FakePrinter : platform::Printer {
    double width = 226, height = 800;
    platform::PrintResult result = platform::PrintResult::Printed;
    std::vector<platform::PrintJob> jobs;
    double pageWidth() override { return width; }
    double pageHeight() override { return height; }
    platform::PrintResult print(const platform::PrintJob& job) override {
        jobs.push_back(job);
        return result;
    }
};

// The number of lines in the text and the counted number are set apart, so a test can ask for
// fewer lines than the text has.
Printout lines(int n, int count) {
    Printout p;
    for (int i = 0; i < n; ++i) p.text += "L" + std::to_string(i) + "\n";
    p.lineCount = count;
    return p;
}

TEST(PrintEngine, LaysOutTheCountedLinesTenApartFrom60At20) {
    FakePrinter printer;
    PrintEngine engine(printer);
    EXPECT_EQ(engine.print(lines(5, 3)), platform::PrintResult::Printed);
    ASSERT_EQ(printer.jobs.size(), 1u);
    const auto& job = printer.jobs[0];
    EXPECT_EQ(job.font, "Arial");
    EXPECT_EQ(job.size, 8);
    EXPECT_EQ(job.locale, "en");
    EXPECT_EQ(job.tabStops, (std::vector<double>{1, 31, 61, 91}));
    ASSERT_EQ(job.lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(job.lines[i].text, "L" + std::to_string(i));
        EXPECT_EQ(job.lines[i].x, 20);
        EXPECT_EQ(job.lines[i].y, 60 + 10 * i);
    }
    EXPECT_TRUE(job.boxes.empty());
    EXPECT_EQ(job.pages, 1);
}

TEST(PrintEngine, StopsWhenTheTextRunsOutAndKeepsTheLoneBlank) {
    Printout p;
    p.text = "A\nB\n ";
    // The count is only an upper limit: nine are asked for, three exist, and no empty lines are
    // added.
    p.lineCount = 9;
    auto job = layoutPrintout(p, 800);
    ASSERT_EQ(job.lines.size(), 3u);
    EXPECT_EQ(job.lines[2].text, " ");
}

TEST(PrintEngine, TrailingBoxStandsOnTheNextLinesPlaceAtX10) {
    Printout p = lines(7, 7);
    p.trailing = "T-991";
    auto job = layoutPrintout(p, 800);
    ASSERT_EQ(job.boxes.size(), 1u);
    EXPECT_EQ(job.boxes[0].text, "T-991");
    EXPECT_EQ(job.boxes[0].x, 10);
    // Seven lines take y 60 to 120, so the next place is 60 + 7 * 10 = 130.
    EXPECT_EQ(job.boxes[0].y, 130);
    EXPECT_GT(job.contentHeight, 130 - 52);  // the box is part of the block
}

TEST(PrintEngine, SlicesABlockTallerThanAPageIntoPageHighSlices) {
    // 22 lines are 220 high: 2.2 pages of 100 give three slices.
    struct Case { int lines; double page; int pages; };
    // Pages are the height divided by the page height, rounded up: 100 on 100 fits one page, 110
    // needs two.
    for (auto c : {Case{22, 100, 3}, Case{10, 100, 1}, Case{11, 100, 2}, Case{61, 800, 1}, Case{90, 800, 2}}) {
        auto job = layoutPrintout(lines(c.lines, c.lines), c.page);
        EXPECT_EQ(job.contentHeight, 10.0 * c.lines) << c.lines;
        EXPECT_EQ(job.pages, c.pages) << c.lines << " lines on " << c.page;
    }
}

TEST(PrintEngine, TellsTheThreeOutcomesApartAndRunsTheAfterStartActionOnlyOnAStartedJob) {
    struct Case { platform::PrintResult result; bool started; bool failsPurchase; bool failsReprint; };
    // A job that was not started counts as no failure in either case, yet runs no action. A page
    // error comes after the start, so the action runs and only a reprint counts it as failed.
    for (auto c : {Case{platform::PrintResult::Printed, true, false, false},
                   Case{platform::PrintResult::NotStarted, false, false, false},
                   Case{platform::PrintResult::PageError, true, false, true},
                   Case{platform::PrintResult::OtherError, false, true, true}}) {
        FakePrinter printer;
        printer.result = c.result;
        PrintEngine engine(printer);
        int ran = 0;
        EXPECT_EQ(engine.print(lines(2, 2), [&] { ++ran; }), c.result);
        EXPECT_EQ(ran, c.started ? 1 : 0);
        EXPECT_EQ(printFailed(c.result, false), c.failsPurchase);
        EXPECT_EQ(printFailed(c.result, true), c.failsReprint);
    }
}

}  // namespace
}  // namespace games::common
