#include "platform/qt/qt_platform.h"

namespace platform::qt {

QtPlatform::QtPlatform()
    : secrets_(3000, &log_), host_(log_), bundle_{http_, sockets_, storage_, secrets_, printer_, sound_, browser_, host_, log_} {}

}  // namespace platform::qt
