// The end-to-end tests' main: a QApplication on the offscreen platform, with
// the terminal's stored records in a directory of this run only.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("terminal-e2e"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
