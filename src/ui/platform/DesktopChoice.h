#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/Desktop.h"
#include "ui/AppController.h"

namespace pelmo::ui {

// The desktop the program drives and what comes with it. On Windows it is the
// real desktop unless "--simulate" (or "--demo") asks for the simulated one;
// elsewhere the real chat programs do not exist and it is always the simulated
// desktop, with its window and its demo.
class DesktopChoice {
  public:
    virtual ~DesktopChoice() = default;

    virtual platform::Desktop& desktop() = 0;
    // The controller's options: the program folder, the main menu and what happens
    // once the main window is shown.
    virtual AppController::Options options() = 0;
    // The controller the options went to; called before it starts.
    virtual void attach(AppController& controller) = 0;
    // Readies the desktop once this is the program's only instance (the simulated
    // programs log in and their clock starts). Cannot fail: a missing setting
    // leaves the program it belongs to logged out.
    virtual void prepare() = 0;
};

// The desktop the command line asks for. nullptr, with the reason in `why`, when
// this build of the program does not have it.
std::unique_ptr<DesktopChoice> chooseDesktop(const QStringList& args, QString& why);

// The simulated desktop; nullptr where this build has none.
std::unique_ptr<DesktopChoice> simulatedDesktop(const QStringList& args);

}  // namespace pelmo::ui
