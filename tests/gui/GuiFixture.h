#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sim/SimDesktop.h"
#include "ui/AppController.h"

namespace pelmo::ui {
class Form1;
}
namespace pelmo::shell {
class Application;
}

namespace pelmo::testing {

// A program folder of its own (db/, log/, and Skins/ pointing at the shipped
// skins), a simulated desktop, and the desktop program started on them offscreen.
class GuiFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a setting before the program starts.
    void storeBefore(const std::string& type, const std::string& key, const std::string& value);
    // Starts the program; fails the test when it does not start.
    void startProgram();
    // A stored value as the program's store has it.
    std::string stored(const std::string& type, const std::string& key);

    // Answers the next message box with the button, once it is shown.
    static void answerNextBox(QMessageBox::StandardButton answer);
    // The status box's lines (the last one is the empty line after the newest).
    QStringList statusLines() const;

    ui::Form1& form() const;
    shell::Application& app() const;

    std::filesystem::path folder_;
    sim::SimDesktop desktop_;
    std::unique_ptr<ui::AppController> controller_;
};

// An AppController for a folder, as a second start of the program would make.
std::unique_ptr<ui::AppController> makeController(platform::Desktop& desktop,
                                                  const std::filesystem::path& folder);

}  // namespace pelmo::testing
