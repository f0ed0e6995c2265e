// A ticket bought with printing on goes through the terminal's Qt printer to
// the machine's default CUPS queue, a PDF printer; the ticket's lines are read
// back from the PDF's text.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "e2e_harness.h"

namespace e2e {
namespace {

constexpr int kDraw = 40;  // seconds per draw of game 85 in this test

// Runs a command; its exit status (-1 when it did not run) and standard output.
int run(const QString& program, const QStringList& args, std::string* out = nullptr, std::string* err = nullptr,
        int timeoutMs = 30000) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000)) return -1;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return -1;
    }
    if (out) *out = p.readAllStandardOutput().trimmed().toStdString();
    if (err) *err = p.readAllStandardError().trimmed().toStdString();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Blanks and tabs folded to one blank, ends trimmed: the PDF's text keeps the
// words of a line but not the exact widths between them.
std::string folded(const std::string& s) { return std::regex_replace(std::regex_replace(s, std::regex("[ \t]+"), " "), std::regex("^ | $"), ""); }

std::vector<std::string> foldedLines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = folded(text.substr(at, end - at));
        if (!line.empty() && line != "\f") out.push_back(line);
        at = end + 1;
    }
    return out;
}

class TicketPrinting : public ::testing::Test {
protected:
    // A PDF queue of this run, named the default printer of this process;
    // the machine's own default printer is left as it is.
    static void SetUpTestSuite() {
        outDir() = std::make_unique<QTemporaryDir>();
        std::string queue, err;
        const int rc = run(PDF_QUEUE_SCRIPT, {"up", runId(), outDir()->path()}, &queue, &err);
        if (rc == 77) skipReason() = err;
        else if (rc != 0 || queue.empty()) skipReason() = "!the PDF queue could not be set up: " + err;
        else qputenv("LPDEST", QByteArray::fromStdString(queue));
    }
    static void TearDownTestSuite() {
        run(PDF_QUEUE_SCRIPT, {"down", runId()});
        qunsetenv("LPDEST");
        outDir().reset();
    }
    static QString runId() { return QString::number(QCoreApplication::applicationPid()); }
    static std::unique_ptr<QTemporaryDir>& outDir() {
        static std::unique_ptr<QTemporaryDir> dir;
        return dir;
    }
    static std::string& skipReason() {
        static std::string reason;
        return reason;
    }

    void SetUp() override {
        if (!skipReason().empty() && skipReason()[0] == '!') FAIL() << skipReason().substr(1);
        if (!skipReason().empty()) GTEST_SKIP() << skipReason();
        ASSERT_TRUE(server_.start({"--draw-seconds", "85=" + QString::number(kDraw), "--seed", "5"}))
            << server_.error();
        driver_ = std::make_unique<TerminalDriver>(server_.port());
        driver_->login("demo", "demo1234");
        ASSERT_TRUE(driver_->waitScreen(2)) << driver_->text("error_txt");
    }

    // The PDFs of the output folder written at or after `since`, newest first.
    static QFileInfoList pdfsSince(const QDateTime& since) {
        QFileInfoList out;
        for (const QFileInfo& f : QDir(outDir()->path()).entryInfoList({"*.pdf"}, QDir::Files, QDir::Time))
            if (f.lastModified() >= since.addSecs(-1)) out.push_back(f);
        return out;
    }

    ServerProcess server_;
    std::unique_ptr<TerminalDriver> driver_;
};

TEST_F(TicketPrinting, APurchasedTicketPrintsItsLinesOnTheDefaultQueue) {
    // Enough of the draw left to stake and buy before betting closes.
    ASSERT_TRUE(server_.waitForSecondsLeft("85", kDraw, 25));
    driver_->tap("Lobby_Pannel.Zorla_SingleChance");
    ASSERT_TRUE(driver_->waitScreen(3)) << driver_->text("error_txt");
    ASSERT_TRUE(waitUntil([&] { return driver_->pressable("buy_btn"); })) << "the board did not open";

    driver_->tap("fortune_print_enable_btn");
    ASSERT_EQ(driver_->find("fortune_print_enable_btn")->pose(), 2) << "printing is not on";
    // Chip 2 is the chip in use at entry: 4 on digit 3 and 2 on digit 7.
    driver_->tap("fortune_bet3");
    driver_->tap("fortune_bet3");
    driver_->tap("fortune_bet7");
    ASSERT_TRUE(driver_->waitText("fortune_total_bet_txt", "6"));
    const std::string drawOnScreen = driver_->text("unique_id_txt");

    const QDateTime before = QDateTime::currentDateTime();
    driver_->tap("buy_btn");
    ASSERT_TRUE(waitUntil([&] { return driver_->text("fortune_info_txt").rfind("Your Bet has been Accepted", 0) == 0; }))
        << driver_->text("fortune_info_txt");
    EXPECT_EQ(driver_->screen(), 3) << "the print did not go through";
    const Json ledger = server_.ledger();
    ASSERT_EQ(ledger["tickets"].size(), 1u);
    const Json& ticket = ledger["tickets"][0];

    // The queue writes the PDF a moment after the job is handed over.
    QFileInfoList pdfs;
    ASSERT_TRUE(waitUntil([&] {
        pdfs = pdfsSince(before);
        return !pdfs.empty() && pdfs[0].size() > 0;
    }, 60000)) << "no PDF in " << outDir()->path().toStdString();
    std::string text, err;
    ASSERT_TRUE(waitUntil([&] {
        return run("pdftotext", {"-layout", pdfs[0].absoluteFilePath(), "-"}, &text, &err) == 0 && !text.empty();
    }, 10000)) << "pdftotext: " << err;

    const std::string draw = std::to_string(ticket["draw"].get<long long>());
    EXPECT_NE(drawOnScreen.find(draw), std::string::npos) << drawOnScreen;
    const std::vector<std::string> expected = {
        "Velmor Casino",
        "For Amusement Only",
        "Agent : Demo Agent",
        "Game ID : " + draw,
        "Game Name : Marlix timer",
        "Draw Time :" + ticket["draw_time"].get<std::string>(),
        "Ticket Time : " + ticket["bet_time"].get<std::string>(),
        "Total Point : 6",
        "Item Point Item Point",
        "3 4 7 2",
    };
    EXPECT_EQ(foldedLines(text), expected) << text;
    EXPECT_EQ(text.find(ticket["unique_id"].get<std::string>()), std::string::npos) << "the ticket id is not printed";
}

}  // namespace
}  // namespace e2e
