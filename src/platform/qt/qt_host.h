#pragma once
// App host, browser and log of the Qt terminal.
#include <QObject>
#include <functional>
#include <memory>
#include <thread>

#include "platform/platform.h"

namespace platform::qt {

class QtBrowser final : public Browser {
public:
    void open(const std::string& url) override;  // the system browser
};

class QtLog final : public Log {
public:
    void line(const std::string& text) override;  // standard error
};

// Quit through the event loop; keep-awake as a screen-saver inhibit over the
// session bus when there is one; lock-down swallows every context-menu event
// of the application; background and foreground follow the application
// state. The window belongs to the UI, which gives the full-screen action.
class QtAppHost final : public AppHost {
public:
    explicit QtAppHost(Log& log);
    ~QtAppHost() override;

    void quit() override;
    void keepAwake(bool on) override;
    void lockDown() override;
    void fullScreenExactFit() override;
    void onBackground(std::function<void()> fn) override;
    void onForeground(std::function<void()> fn) override;

    // The UI's full-screen, stretch-to-fit action. A request made before the
    // UI gives it runs when it is given.
    void setFullScreenHandler(std::function<void()> fn);
    bool quitRequested() const { return quitRequested_; }

    // While held, keep-awake is only noted (the session bus is not asked);
    // release() asks it for what was last asked, from the loop once the bus
    // is connected (off the loop).
    void hold();
    void release();

private:
    void askScreenSaver(bool on);

    Log& log_;
    std::unique_ptr<QObject> context_;
    std::unique_ptr<QObject> filter_;
    std::function<void()> background_, foreground_, fullScreen_;
    bool fullScreenWanted_ = false;
    bool active_ = true;
    bool quitRequested_ = false;
    bool awake_ = false;
    bool held_ = false;
    bool asked_ = false;  // what the screen saver was last asked (while held: not yet asked)
    unsigned inhibitCookie_ = 0;
    std::thread connecting_;  // the session bus's connection, while it is made
};

}  // namespace platform::qt
