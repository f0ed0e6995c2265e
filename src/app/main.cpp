// The terminal: full screen, against the game server of the build. It takes
// no options: the command line is not read at all.
#include <QApplication>

#include "core/build_config.h"
#include "terminal_main.h"

int main(int, char** argv) {
    app::loadFontsAhead();
    int argc = 1;
    char* args[] = {argv[0], nullptr};
    QApplication qapp(argc, args);
    QApplication::setApplicationName(QStringLiteral("terminal"));
    return app::runTerminal(qapp, build::kHttpPort);
}
