/*
 * Picks the Windows desktop from the command line. Without --simulate or --demo it returns
 * RealDesktop, which wraps win32::WinDesktop and builds frm_Menu on the main window when the
 * controller asks for the menu. With either flag it defers to simulatedDesktop and explains a null
 * result in why.
 */
#include "platform/win32/WinDesktop.h"
#include "ui/main/Form1.h"
#include "ui/menu/frm_Menu.h"
#include "ui/platform/DesktopChoice.h"

namespace pelmo::ui {

namespace {

// The Windows session's own desktop: the real chat programs, Fetion and browser
// controls. Nothing to ready; the program's own folder holds its settings.
class RealDesktop final : public DesktopChoice {
  public:
    platform::Desktop& desktop() override { return desktop_; }
    AppController::Options options() override {
        AppController::Options options;
        // controller_ is read when the lambda runs, not when options() is called, so attach only
        // has to come before the menu is built; before that, the menu gets no gate.
        options.buildMenu = [this](Form1& form, shell::Application& app) {
            // frm_Menu is a QObject child of the form, so it is destroyed with the form and needs
            // no delete here.
            new frm_Menu(form, app, controller_ ? &controller_->gate() : nullptr);
        };
        return options;
    }
    void attach(AppController& controller) override { controller_ = &controller; }
    void prepare() override {}

  private:
    win32::WinDesktop desktop_;
    AppController* controller_ = nullptr;
};

// The flags must match whole arguments exactly; a flag with an extra value attached does not
// count.
bool asksForSimulation(const QStringList& args) {
    return args.contains(QStringLiteral("--simulate")) || args.contains(QStringLiteral("--demo"));
}

}  // namespace

std::unique_ptr<DesktopChoice> chooseDesktop(const QStringList& args, QString& why) {
    if (!asksForSimulation(args)) return std::make_unique<RealDesktop>();
    auto choice = simulatedDesktop(args);
    if (!choice) {
        why = QStringLiteral(
            "the simulated desktop is not available in this build of pelmo on Windows; "
            "start it without --simulate to use the real desktop");
    }
    return choice;
}

}  // namespace pelmo::ui
