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

#include "headless/Scenario.h"

namespace pelmo::shell {
class Application;
}

namespace pelmo::ui {

class SimPrograms;
class SimDesktopWindow;

// Plays a scenario (the headless runner's JSON Lines) in real time on the playable
// simulated desktop and the running program: the outside programs' events on the
// simulated programs, the user's on the program. Questions are answered by the
// person in front of the screen, so "answer" events are skipped.
class DemoPlayer : public QObject {
    Q_OBJECT
  public:
    // runClick runs a command of the program so that it never overlaps a timer
    // handler.
    DemoPlayer(SimPrograms& programs, SimDesktopWindow* window, shell::Application& app,
               std::function<void(std::function<void()>)> runClick, QObject* parent = nullptr);

    // Reads the scenario; the reason (with its line) when it is not one.
    std::optional<std::string> load(std::istream& in);
    // Starts playing from time 0.
    void start();
    bool finished() const { return next_ >= scenario_.events.size(); }
    std::size_t played() const { return next_; }

    // Does one event now (its time is ignored).
    void perform(const headless::ScenarioEvent& event);

  signals:
    void ended();

  private:
    void playDue();
    void showProgress();
    QString progressText() const;

    SimPrograms& programs_;
    SimDesktopWindow* window_;
    shell::Application& app_;
    std::function<void(std::function<void()>)> runClick_;
    headless::Scenario scenario_;
    std::size_t next_ = 0;
    QElapsedTimer clock_;
    QTimer timer_;
    QTimer progress_;
};

}  // namespace pelmo::ui
