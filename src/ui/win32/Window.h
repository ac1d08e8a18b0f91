#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "ui/win32/Gdi.h"

namespace pelmo::win32ui {

// One window of ours: owns its HWND (destroyed with the object) and routes each
// message to the handler registered for it, and each WM_COMMAND to the handler of
// its command id; what has no handler goes to the system's default handling.
// Children's colours (WM_CTLCOLOR*) come from a table kept here, so every window
// colours its labels, boxes and check boxes the same way.
class Window {
  public:
    using Handler = std::function<LRESULT(WPARAM, LPARAM)>;
    // code: the notification (BN_CLICKED, STN_CLICKED, ...; 0 for a menu entry).
    using CommandHandler = std::function<void(int code)>;
    // Asks a window of ours for the colours it draws in, as other programs (and the
    // tests) can: wParam a child whose colours it keeps, or 0 for its own; lParam
    // kFore or kBack. Answers the COLORREF, or CLR_INVALID when it has none.
    static constexpr UINT kColoursQuery = WM_APP + 40;
    enum ColourPart : LPARAM { kFore = 0, kBack = 1 };

    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND hwnd() const { return hwnd_; }
    // Registers the handler of a message. One message has one handler: a second
    // registration is a mistake and throws std::logic_error, as does WM_COMMAND,
    // whose commands have handlers of their own (onCommand).
    void on(UINT message, Handler handler);
    // Registers the handler of a command id (a child control's notifications, a menu
    // entry); one handler per id, under the same rule.
    void onCommand(int id, CommandHandler handler);

    // Text and background of a child control; transparent draws the text over
    // what the parent painted.
    void setChildColours(HWND child, COLORREF fore, COLORREF back, bool transparent = false);

    // Registers a window class of ours once per process (idempotent).
    static void registerClass(const wchar_t* className, UINT style = CS_DBLCLKS,
                              HCURSOR cursor = nullptr);

  protected:
    // The colours the window itself draws in (text, background), for kColoursQuery.
    virtual std::optional<std::pair<COLORREF, COLORREF>> ownColours() const { return std::nullopt; }
    // Creates the window of a class registered with registerClass.
    bool create(const wchar_t* className, const std::wstring& title, DWORD style, DWORD exStyle,
                int x, int y, int width, int height, HWND parent, int id = 0);

  private:
    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT childColours(WPARAM dc, LPARAM child);

    struct Colours {
        COLORREF fore;
        COLORREF back;
        bool transparent;
        Brush brush;
    };
    HWND hwnd_ = nullptr;
    std::unordered_map<UINT, Handler> handlers_;
    std::unordered_map<int, CommandHandler> commands_;
    std::unordered_map<HWND, Colours> colours_;
};

// The screen's dots per inch (96 when it cannot be read).
int screenDpi();

// A standard child control (STATIC, EDIT, BUTTON) that a window of ours owns.
HWND createChild(const wchar_t* className, std::wstring_view text, DWORD style, int x, int y,
                 int width, int height, HWND parent, int id = 0, DWORD exStyle = 0);

// The text of a window as UTF-16 and UTF-8.
std::wstring windowText(HWND window);
void setWindowText(HWND window, std::string_view utf8);

}  // namespace pelmo::win32ui
