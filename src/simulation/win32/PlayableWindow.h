#pragma once

// The playable window of the simulated desktop, beside pelmo.exe's main window: the
// customers' chats, the owner's phone and the switches of the simulated programs,
// as Playground has them. It also moves the simulated desktop on in real
// time and, for the demo, plays the scenario.
//
// For other programs and the tests: the window "Pelmo_SimDesktop" titled
// "模拟桌面 - Pelmo 试用"; its controls are found by the ids of PlayableWindowIds.h.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "simulation/playground/DemoPlayback.h"
#include "simulation/playground/Playground.h"
#include "simulation/playground/RealTimePace.h"
#include "simulation/win32/PlayableLayout.h"
#include "simulation/win32/PlayableWindowIds.h"
#include "ui/win32/Gdi.h"
#include "ui/win32/Window.h"

namespace pelmo::sim {

class PlayableWindow : public win32ui::Window {
  public:
    static constexpr const wchar_t* kClass = L"Pelmo_SimDesktop";
    explicit PlayableWindow(Playground& playground);
    ~PlayableWindow() override;

    // Shown beside the main window, both moved so that they fit the main window's
    // work area side by side (the tall layout where the wide one has no room); where
    // the screen is too small for that, the main window stays in front.
    void showBeside(HWND main);
    // Brings the controls up to date with the desktop (also done every 250 ms).
    void refresh();
    // Plays the loaded demo from now on; the window shows its progress.
    void playDemo(DemoPlayback& demo);
    // The demo could not be played: the reason under the switches.
    void demoFailed(const std::string& why);

  private:
    void build();
    // The controls moved and the window sized for the layout.
    void arrange(playable::Layout layout);
    SIZE outerSize(playable::Layout layout) const;
    void handleCommands();
    // Opens the chat named in its box (a free name when empty) and selects it.
    bool openChat();
    std::string text(int id) const;
    bool checked(int id) const;
    void onTimer(UINT_PTR id);
    void playDue();
    std::string selectedCustomer() const;
    void refreshChats();
    void refreshPhone();
    void refreshStates();
    HWND item(int id) const { return GetDlgItem(hwnd(), id); }

    Playground& playground_;
    RealTimePace pace_;
    ULONGLONG started_ = 0;
    DemoPlayback* demo_ = nullptr;
    ULONGLONG demoStarted_ = 0;
    win32ui::Font font_;
    std::vector<HWND> controls_;  // in the order of controlSpecs()
    std::string shownCustomer_;
    std::string shownTranscript_;
    std::size_t shownPhoneLines_ = 0;
};

}  // namespace pelmo::sim
