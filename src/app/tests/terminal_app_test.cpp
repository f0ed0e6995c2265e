// The terminal as composed for the counter, in this process: the real Qt
// platform, loop, shell, games and view, pointed at a local server port.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>

#include "stage/control.h"
#include "platform/qt/tests/tiny_http_server.h"
#include "terminal_main.h"
#include "ui/qt/snapshot.h"

namespace {

QTemporaryDir& configHome() {
    static QTemporaryDir dir;
    return dir;
}

QApplication& qapp() {
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Keep the test's settings away from the user's.
        qputenv("XDG_CONFIG_HOME", configHome().path().toUtf8());
        static int argc = 1;
        static char name[] = "terminal_app_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QTest::qWait(20);
    return done();
}

}  // namespace

TEST(Terminal, LogsInThroughTheRenderedLoginScreenAgainstTheGivenPort) {
    qapp();
    qt_test::TinyHttpServer server(200, R"({"status":false,"message":"Invalid login"})");
    ASSERT_TRUE(server.listening());

    app::Terminal terminal(server.port());
    terminal.start();
    auto& view = terminal.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.isFullScreen());
    EXPECT_EQ(terminal.app().currentScreen(), 1);
    view.refresh();

    stage::Control* user = terminal.app().stage.find("username_txt");
    stage::Control* pass = terminal.app().stage.find("password_txt");
    stage::Control* submit = terminal.app().stage.find("submit_btn");
    ASSERT_TRUE(user && pass && submit);
    auto* userEdit = dynamic_cast<QLineEdit*>(view.widgetOf(*user));
    auto* passEdit = dynamic_cast<QLineEdit*>(view.widgetOf(*pass));
    ASSERT_TRUE(userEdit && passEdit);
    EXPECT_EQ(passEdit->echoMode(), QLineEdit::Password);
    QTest::keyClicks(userEdit, "op1");
    QTest::keyClicks(passEdit, "pw");
    EXPECT_EQ(user->text, "op1");
    EXPECT_EQ(pass->text, "pw");

    // A finger on the drawn button.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.viewportPointOf(*submit));
    ASSERT_TRUE(waitFor([&] { return !server.requests.empty(); })) << "no request reached the server";
    const std::string& request = server.requests.front();
    EXPECT_EQ(request.rfind("POST /api/login", 0), 0u) << request.substr(0, 200);
    EXPECT_NE(request.find("username=op1"), std::string::npos) << request;
    // The refusal is shown and the terminal stays on the login screen.
    stage::Control* error = terminal.app().stage.find("error_txt");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(waitFor([&] { return !error->text.empty(); })) << "no message for the refused login";
    EXPECT_EQ(terminal.app().currentScreen(), 1);
}

// Whatever the screen, the terminal fills it and the stage is stretched to
// it exactly, also where no window manager would size the window (run under
// a bare X server too). TERMINAL_TEST_SCREEN ("1920x1080") names the screen
// size a run expects.
TEST(TerminalScreen, FillsItsScreenWithTheStageStretchedToIt) {
    qapp();
    qt_test::TinyHttpServer server(200, "{}");
    app::Terminal terminal(server.port());
    terminal.start();
    auto& view = terminal.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_NE(view.screen(), nullptr);
    const QRect screen = view.screen()->geometry();
    if (const QByteArray expected = qgetenv("TERMINAL_TEST_SCREEN"); !expected.isEmpty()) {
        ASSERT_EQ(QString("%1x%2").arg(screen.width()).arg(screen.height()).toUtf8(), expected);
    }
    EXPECT_TRUE(waitFor([&] { return view.geometry() == screen; }, 3000))
        << "window " << view.x() << "," << view.y() << " " << view.width() << "x" << view.height() << " on a screen of "
        << screen.width() << "x" << screen.height();
    EXPECT_EQ(view.viewport()->size(), screen.size());
    EXPECT_EQ(view.mapFromScene(QPointF(0, 0)), QPoint(0, 0));
    EXPECT_EQ(view.mapFromScene(QPointF(stage::kDesignWidth, stage::kDesignHeight)),
              QPoint(screen.width(), screen.height()));

    // What shows is the stage drawn at the screen's size, to its far corner.
    view.refresh();
    QTest::qWait(100);
    const QImage shown = view.grab().toImage();
    const QImage expected = ui::qt::renderToImage(terminal.app().stage, screen.size());
    ASSERT_EQ(shown.size(), expected.size());
    for (const QPoint p : {QPoint(2, 2), QPoint(screen.width() - 3, 2), QPoint(2, screen.height() - 3),
                           QPoint(screen.width() - 3, screen.height() - 3)}) {
        const QColor a = shown.pixelColor(p), b = expected.pixelColor(p);
        EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 12)
            << "at " << p.x() << "," << p.y() << ": " << a.name().toStdString() << " drawn, " << b.name().toStdString()
            << " expected";
    }
}
