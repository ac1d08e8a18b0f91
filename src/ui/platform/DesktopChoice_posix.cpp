#include "ui/platform/DesktopChoice.h"

namespace pelmo::ui {

// The real chat programs exist on Windows only: here the program always works on
// the simulated desktop ("--simulate" asks for what it gets anyway).
std::unique_ptr<DesktopChoice> chooseDesktop(const QStringList& args, QString& why) {
    auto choice = simulatedDesktop(args);
    if (!choice) why = QStringLiteral("this build of pelmo has no simulated desktop");
    return choice;
}

}  // namespace pelmo::ui
