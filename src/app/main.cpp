// The terminal: full screen, against the game server of the build.
#include <QApplication>

#include "core/build_config.h"
#include "terminal_main.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("terminal"));
    return app::runTerminal(qapp, build::kHttpPort);
}
