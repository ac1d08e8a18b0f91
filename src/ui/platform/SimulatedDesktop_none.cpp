#include "ui/platform/DesktopChoice.h"

namespace pelmo::ui {

// This build has no simulated desktop (its parts need the sources of the headless
// runner, which are not built for this system).
std::unique_ptr<DesktopChoice> simulatedDesktop(const QStringList&) { return nullptr; }

}  // namespace pelmo::ui
