#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/Desktop.h"
#include "ui/QtHost.h"
#include "ui/forms/HandlerGate.h"

class QLockFile;

namespace pelmo::shell {
class Application;
}

namespace pelmo::ui {
using forms::HandlerGate;


class Form1;

// Starts the desktop program in the order of its start-up sequence and drives the
// core's four timer handlers with QTimers, one handler at a time. Keeps the program
// to one instance per program folder.
class AppController : public QObject {
    Q_OBJECT
  public:
    struct Options {
        // Where db/, log/ and Skins/ are; empty: the program's own folder.
        std::filesystem::path programFolder;
        // Builds the main menu bar on the window (start-up step "build the menu").
        std::function<void(Form1&, shell::Application&)> buildMenu;
        // Runs once the window is shown.
        std::function<void(Form1&, shell::Application&)> started;
        // False keeps the window hidden (tests that only look at state).
        bool showWindow = true;
    };

    explicit AppController(platform::Desktop& desktop);
    AppController(platform::Desktop& desktop, Options options);
    ~AppController() override;

    // Claims the program's single instance. False when another instance of the
    // same program folder runs; nothing else has happened then. Idempotent.
    bool acquireInstance();

    // The start-up sequence. False (and nothing created: no window, timer, store or
    // tray icon) when another instance runs.
    bool start();

    Form1* form() const { return form_.get(); }
    shell::Application* application() const { return app_.get(); }
    QtHost& host() { return host_; }
    HandlerGate& gate() { return gate_; }
    // Timer1 .. Timer4; nullptr before start or for another number.
    QTimer* timer(int number) const;

    // Saves what an orderly end must keep (the counters), without asking; for the
    // signals, the session's end and anything else that ends the program.
    void endSession();

  signals:
    // The main window was unloaded: the program should end.
    void finished();

  private:
    void onTimer(HandlerGate::Kind kind);

    platform::Desktop& desktop_;
    Options options_;
    QtHost host_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<Form1> form_;
    std::unique_ptr<shell::Application> app_;
    HandlerGate gate_;
    std::unique_ptr<QTimer> timers_[4];
};

// The lock file that keeps one instance per program folder.
QString instanceLockPath(const std::filesystem::path& programFolder);

}  // namespace pelmo::ui
