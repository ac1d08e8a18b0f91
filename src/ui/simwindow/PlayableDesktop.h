#pragma once

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <optional>

#include "simworld/SimWorld.h"
#include "ui/AppController.h"

namespace pelmo::ui {

class DemoPlayer;
class SimDesktopWindow;

// The desktop program's side that a person plays with on the simulated desktop:
// the main menu on the main window, the window of the simulated programs beside it
// and, with "--demo [scenario]", the demo scenario played in real time. The demo
// runs in a fresh program folder of its own, so it never touches the owner's
// settings.
class PlayableDesktop : public QObject {
    Q_OBJECT
  public:
    PlayableDesktop(simworld::SimWorld& world, const QStringList& args);
    ~PlayableDesktop() override;

    bool demo() const { return demo_; }
    // The controller's options: the program folder (the demo's own), the main menu
    // and what happens once the main window is shown.
    AppController::Options options();
    // The controller these options went to; needed before it starts.
    void attach(AppController& controller) { controller_ = &controller; }

    SimDesktopWindow* window() const { return window_.get(); }

  private:
    void started(Form1& form, shell::Application& app);
    std::filesystem::path demoFolder();

    simworld::SimWorld& world_;
    bool demo_ = false;
    QString scenarioFile_;
    std::optional<QTemporaryDir> demoDir_;
    AppController* controller_ = nullptr;
    std::unique_ptr<SimDesktopWindow> window_;
    std::unique_ptr<DemoPlayer> player_;
};

}  // namespace pelmo::ui
