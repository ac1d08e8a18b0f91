#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "html/HtmlPage.h"
#include "platform/Desktop.h"

namespace pelmo::sim {

using platform::WindowHandle;

// An in-memory desktop: processes, top-level windows with child controls, control
// texts, browser panes with live pages. Input that Windows posts (Enter, clicks)
// takes effect only at the next pump(), as on Windows; timed events (a window that
// appears some time after a click) happen when advance() passes their time.
// The outside programs (ChatClient, Fetion) are built on this surface.
class SimDesktop : public platform::Desktop {
  public:
    SimDesktop();
    ~SimDesktop() override;

    // --- Desktop -----------------------------------------------------------
    std::vector<WindowHandle> topLevelWindows() override;
    std::string windowTitle(WindowHandle window) override;
    std::string shownInTitle(std::string_view utf8) override;
    std::uint32_t windowProcessId(WindowHandle window) override;
    platform::ProcessSnapshot processSnapshot() override;
    std::vector<WindowHandle> descendants(WindowHandle window) override;
    std::string className(WindowHandle window) override;
    int textLength(WindowHandle control) override;
    std::string text(WindowHandle control) override;
    bool setText(WindowHandle control, std::string_view text) override;
    void postEnter(WindowHandle control) override;
    void postLeftClick(WindowHandle window, int x, int y) override;
    void showWindow(WindowHandle window, bool show) override;
    bool isWindow(WindowHandle window) override;
    // false for a window set hung.
    bool answers(WindowHandle window) override;
    // Windows created, shown, renamed and destroyed, as Windows tells them, unless
    // switched off.
    platform::WindowChanges takeWindowChanges() override;
    platform::HtmlDocumentPtr htmlDocument(WindowHandle browserWindow) override;

    // --- control surface for the simulated programs and for tests ----------
    std::uint32_t startProcess(std::string_view imageName);
    void endProcess(std::uint32_t pid);  // closes its windows too
    // A top-level window (parent 0) or a child control, appended in enumeration order.
    WindowHandle createWindow(std::uint32_t pid, std::string_view className, std::string_view title,
                              WindowHandle parent = 0);
    void destroyWindow(WindowHandle window);  // and its descendants
    void setTitle(WindowHandle window, std::string_view title);
    bool isVisible(WindowHandle window) const;
    // Gives a browser-control window a live page.
    void attachPage(WindowHandle browserWindow, std::shared_ptr<html::HtmlPage> page);
    // A control that answers a text sent to it but keeps the one it has.
    void setRefusesText(WindowHandle control, bool refuses);
    // A hung window yields no document and does not answer.
    void setHung(WindowHandle window, bool hung);
    // Whether the desktop tells of its window changes (on at first); off, it is a
    // desktop whose readers look for themselves.
    void setTellsWindowChanges(bool tells);

    // What a control does with posted input; set by the simulated program.
    void onEnter(WindowHandle control, std::function<void()> handler);
    void onLeftClick(WindowHandle window, std::function<void(int x, int y)> handler);

    // Delivers posted input in order. Returns how many were delivered.
    int pump();
    // Runs fn once the simulated time has advanced by delay.
    void schedule(std::chrono::milliseconds delay, std::function<void()> fn);
    // Moves the simulated time on, running due events (and pumping) in time order.
    void advance(std::chrono::milliseconds duration);
    std::chrono::milliseconds elapsed() const;
    // The simulated wall clock: the start time plus the elapsed time. Times of day
    // are read as UTC, the simulated local zone.
    static constexpr std::chrono::system_clock::time_point kDefaultStartTime{
        std::chrono::sys_days{std::chrono::year{2010} / 5 / 6} + std::chrono::hours{14} +
        std::chrono::minutes{3} + std::chrono::seconds{22}};
    std::chrono::system_clock::time_point now() const;
    void setStartTime(std::chrono::system_clock::time_point start);
    // The simulated time of day as "HH:MM:SS".
    std::string clockText() const;

    // Runs right after Enter was posted to a control (the post stands whatever it
    // does): a driver ends the program here as a killed process would.
    std::function<void(WindowHandle control)> afterPostEnter;

    // Counts Desktop calls, for tests and benchmarks.
    int snapshotCount() const;
    int documentCount() const;
    // Posted input not yet delivered.
    std::size_t pendingInput() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pelmo::sim
