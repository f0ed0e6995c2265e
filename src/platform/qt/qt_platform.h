#pragma once
// The real platform of the terminal: one of each Qt implementation. Make it
// after the QApplication.
#include "platform/platform.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_http.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_socket.h"
#include "platform/qt/qt_sound.h"
#include "platform/qt/qt_storage.h"

namespace platform::qt {

class QtPlatform {
public:
    QtPlatform();
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    platform::Platform& platform() { return bundle_; }
    QtAppHost& host() { return host_; }  // setFullScreenHandler for the UI

    // Start-up work that the first screen does not show waits, from hold()
    // until shown(): the settings file's writes and the screen saver's
    // keep-awake over the session bus. What is asked meanwhile is done at
    // shown().
    void hold();
    void shown();

private:
    QtLog log_;
    QtHttp http_;
    QtSocketFactory sockets_;
    QtLocalStorage storage_;
    QtProtectedStorage secrets_;
    QtPrinter printer_;
    QtSound sound_;
    QtBrowser browser_;
    QtAppHost host_;
    Platform bundle_;
};

}  // namespace platform::qt
