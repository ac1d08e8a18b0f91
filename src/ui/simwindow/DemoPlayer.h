#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>

#include "simworld/Scenario.h"
#include "simworld/ScenarioInterpreter.h"
#include "simworld/SimWorld.h"

namespace pelmo::shell {
class Application;
}

namespace pelmo::ui {

class SimDesktopWindow;

// Plays a scenario (the headless runner's JSON Lines) in real time on the playable
// simulated desktop and the running program. The program runs already, so "start"
// takes up the settings stored so far; questions are answered by the person in
// front of the screen, so "answer" events are skipped.
class DemoPlayer : public QObject {
    Q_OBJECT
  public:
    // runClick runs a command of the program so that it never overlaps a timer
    // handler.
    DemoPlayer(simworld::SimWorld& world, SimDesktopWindow* window, shell::Application& app,
               std::function<void(std::function<void()>)> runClick, QObject* parent = nullptr);

    // Reads the scenario; the reason (with its line) when it is not one.
    std::optional<std::string> load(std::istream& in);
    // Starts playing from time 0.
    void start();
    bool finished() const { return next_ >= scenario_.events.size(); }
    std::size_t played() const { return next_; }

    // Does one event now (its time is ignored).
    void perform(const simworld::ScenarioEvent& event);

  signals:
    void ended();

  private:
    void playDue();
    void showProgress();
    // The window's switches show whether the programs are logged in.
    void showSwitches();
    QString progressText() const;

    simworld::SimWorld& world_;
    SimDesktopWindow* window_;
    simworld::ScenarioInterpreter interpreter_;
    simworld::Scenario scenario_;
    std::size_t next_ = 0;
    QElapsedTimer clock_;
    QTimer timer_;
    QTimer progress_;
};

}  // namespace pelmo::ui
