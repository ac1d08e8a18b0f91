#include "ui/simwindow/DemoPlayer.h"

#include <algorithm>
#include <utility>

#include "shell/Application.h"
#include "ui/simwindow/SimDesktopWindow.h"

namespace pelmo::ui {

namespace {

// The running program as the demo's scenario acts on it.
simworld::ScenarioInterpreter::Program runningProgram(
    shell::Application& app, SimDesktopWindow* window,
    std::function<void(std::function<void()>)> runClick) {
    simworld::ScenarioInterpreter::Program program;
    program.application = [&app] { return &app; };
    // The program runs already: it takes up what its start-up would read.
    program.start = [&app, runClick] {
        runClick([&app] {
            app.InitConfig1();
            app.InitConfig2();
        });
    };
    program.run = std::move(runClick);
    // The demo's settings stand for those stored before the program starts; its
    // "start" applies the switch. What the program refuses it says in its status box.
    program.settingsBeforeStart = true;
    program.settingsRefused = [&app](std::string_view why) { app.showstatus(why); };
    // The owner's replies show on the window's phone.
    if (window) {
        program.phoneReply = [window](const std::string& text, sim::Channel channel) {
            window->replyFromPhone(text, channel == sim::Channel::Sms);
        };
    }
    return program;
}

}  // namespace

DemoPlayer::DemoPlayer(simworld::SimWorld& world, SimDesktopWindow* window, shell::Application& app,
                       std::function<void(std::function<void()>)> runClick, QObject* parent)
    : QObject(parent),
      world_(world),
      window_(window),
      interpreter_(world, runningProgram(app, window, std::move(runClick))) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &DemoPlayer::playDue);
    connect(&progress_, &QTimer::timeout, this, &DemoPlayer::showProgress);
}

std::optional<std::string> DemoPlayer::load(std::istream& in) {
    scenario_ = simworld::parseScenario(in);
    next_ = 0;
    if (scenario_.error) {
        return "line " + std::to_string(scenario_.error->line) + ": " + scenario_.error->message;
    }
    return std::nullopt;
}

void DemoPlayer::start() {
    next_ = 0;
    clock_.start();
    if (window_) {
        // The scenario logs the programs in; the switches show how they stand.
        window_->setAutoLogin(false);
        showSwitches();
    }
    progress_.start(500);
    playDue();
}

void DemoPlayer::playDue() {
    const auto now = std::chrono::milliseconds(clock_.elapsed());
    while (next_ < scenario_.events.size() && scenario_.events[next_].at <= now) {
        const simworld::ScenarioEvent& event = scenario_.events[next_++];
        if (event.op == "end") {
            next_ = scenario_.events.size();
            break;
        }
        perform(event);
    }
    if (window_) window_->refresh();
    if (finished()) {
        progress_.stop();
        showProgress();
        if (window_) window_->setAutoLogin(true);
        emit ended();
        return;
    }
    const auto wait = scenario_.events[next_].at - std::chrono::milliseconds(clock_.elapsed());
    timer_.start(std::max<qint64>(0, wait.count()));
}

QString DemoPlayer::progressText() const {
    if (finished()) return QStringLiteral("演示结束。");
    const double total =
        scenario_.events.empty() ? 0.0 : scenario_.events.back().at.count() / 1000.0;
    return QStringLiteral("演示播放中：%1 / %2 秒")
        .arg(clock_.elapsed() / 1000.0, 0, 'f', 0)
        .arg(total, 0, 'f', 0);
}

void DemoPlayer::showProgress() {
    if (window_) window_->setDemoStatus(progressText());
}

void DemoPlayer::showSwitches() {
    window_->showClientSwitch(world_.clientLoggedIn());
    window_->showFetionSwitch(world_.fetionLoggedIn());
}

void DemoPlayer::perform(const simworld::ScenarioEvent& event) {
    interpreter_.perform(event);
    if (window_) showSwitches();
}

}  // namespace pelmo::ui
