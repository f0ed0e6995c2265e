/*
 * Wires the Qt services into one bundle; hold() and shown() reach only the local storage and the
 * host.
 */
#include "platform/qt/qt_platform.h"

namespace platform::qt {

QtPlatform::QtPlatform()
    : secrets_(3000, &log_), host_(log_), bundle_{http_, sockets_, storage_, secrets_, printer_, sound_, browser_, host_, log_} {}

void QtPlatform::hold() {
    storage_.hold();
    host_.hold();
}

void QtPlatform::shown() {
    storage_.release();
    host_.release();
}

}  // namespace platform::qt
