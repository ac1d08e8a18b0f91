#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "platform/sim/SimDesktop.h"

namespace pelmo::ui {

// Moves the simulated desktop on in real time: posted input is delivered and timed
// events happen as the wall clock passes.
class SimClock : public QObject {
    Q_OBJECT
  public:
    explicit SimClock(sim::SimDesktop& desktop);
    ~SimClock() override;

    // Starts moving the desktop on every interval.
    void start(int intervalMs = 50);

  private:
    void tick();

    sim::SimDesktop& desktop_;
    QTimer timer_;
    QElapsedTimer elapsed_;
    qint64 advancedMs_ = 0;
};

}  // namespace pelmo::ui
