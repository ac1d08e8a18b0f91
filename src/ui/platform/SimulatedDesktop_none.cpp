#include "ui/platform/DesktopChoice.h"

namespace pelmo::ui {

// This build has no simulated desktop (the simulated world is not built for this
// system).
std::unique_ptr<DesktopChoice> simulatedDesktop(const QStringList&) { return nullptr; }

}  // namespace pelmo::ui
