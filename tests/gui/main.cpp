#include <gtest/gtest.h>

#include <QApplication>

#include "ui/main/Fonts.h"

// The widgets need an application object; they run offscreen unless a display is
// chosen explicitly.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle("Fusion");
    QApplication::setFont(pelmo::ui::chineseFont(9));
    return RUN_ALL_TESTS();
}
