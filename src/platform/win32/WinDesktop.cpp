#include "platform/win32/WinDesktop.h"

// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include <cstring>
#include <utility>

#include "platform/Text.h"
#include "platform/win32/AnsiText.h"
#include "platform/win32/PageFetch.h"
#include "platform/win32/WinHandles.h"

namespace pelmo::win32 {
namespace {

using platform::WindowHandle;

BOOL CALLBACK collectWindow(HWND window, LPARAM into) {
    reinterpret_cast<std::vector<WindowHandle>*>(into)->push_back(fromHwnd(window));
    return TRUE;
}

}  // namespace

WinDesktop::WinDesktop() = default;
WinDesktop::WinDesktop(PageObjectFilter filter) : filter_(std::move(filter)) {}
WinDesktop::~WinDesktop() = default;

std::vector<WindowHandle> WinDesktop::topLevelWindows() {
    std::vector<WindowHandle> windows;
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::string WinDesktop::windowTitle(WindowHandle window) {
    const HWND w = toHwnd(window);
    const int n = GetWindowTextLengthA(w);
    if (n <= 0) return {};
    std::string buffer(static_cast<size_t>(n) + 1, '\0');
    const int got = GetWindowTextA(w, buffer.data(), n + 1);
    buffer.resize(got > 0 ? strnlen(buffer.c_str(), static_cast<size_t>(got)) : 0);
    return utf8FromAnsi(buffer);
}

std::string WinDesktop::shownInTitle(std::string_view utf8) {
    // The way GetWindowTextA takes a title: through the code page and back.
    return utf8FromAnsi(ansiFromUtf8(utf8));
}

std::uint32_t WinDesktop::windowProcessId(WindowHandle window) {
    DWORD pid = 0;
    if (window == platform::kNoWindow || !GetWindowThreadProcessId(toHwnd(window), &pid)) return 0;
    return pid;
}

platform::ProcessSnapshot WinDesktop::processSnapshot() {
    platform::ProcessSnapshot processes;
    UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return processes;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more;
         more = Process32Next(snapshot.get(), &entry)) {
        const size_t n = strnlen(entry.szExeFile, sizeof entry.szExeFile);
        processes[entry.th32ProcessID] = utf8FromAnsi(std::string_view(entry.szExeFile, n));
    }
    return processes;
}

std::vector<WindowHandle> WinDesktop::descendants(WindowHandle window) {
    std::vector<WindowHandle> children;
    if (window == platform::kNoWindow || !IsWindow(toHwnd(window))) return children;
    EnumChildWindows(toHwnd(window), collectWindow, reinterpret_cast<LPARAM>(&children));
    return children;
}

std::string WinDesktop::className(WindowHandle window) {
    if (window == platform::kNoWindow) return {};
    char buffer[256] = {};
    const int n = GetClassNameA(toHwnd(window), buffer, 255);
    if (n <= 0) return {};
    return std::string(platform::text::trim(utf8FromAnsi(std::string_view(buffer, n))));
}

int WinDesktop::textLength(WindowHandle control) {
    if (control == platform::kNoWindow) return 0;
    return static_cast<int>(SendMessageA(toHwnd(control), WM_GETTEXTLENGTH, 0, 0));
}

std::string WinDesktop::text(WindowHandle control) {
    const int n = textLength(control);
    if (n <= 0) return {};
    std::string buffer(static_cast<size_t>(n) + 2, '\0');
    SendMessageA(toHwnd(control), WM_GETTEXT, static_cast<WPARAM>(n) + 1,
                 reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(strnlen(buffer.c_str(), static_cast<size_t>(n)));
    return utf8FromAnsi(buffer);
}

void WinDesktop::setText(WindowHandle control, std::string_view text) {
    if (control == platform::kNoWindow) return;
    const std::string ansi = ansiFromUtf8(text);
    SendMessageA(toHwnd(control), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ansi.c_str()));
}

void WinDesktop::postEnter(WindowHandle control) {
    if (control == platform::kNoWindow) return;
    PostMessageA(toHwnd(control), WM_KEYDOWN, VK_RETURN, 0);
    PostMessageA(toHwnd(control), WM_KEYUP, VK_RETURN, 0);
}

void WinDesktop::postLeftClick(WindowHandle window, int x, int y) {
    if (window == platform::kNoWindow) return;
    const LPARAM point = MAKELPARAM(x, y);
    PostMessageA(toHwnd(window), WM_LBUTTONDOWN, 0, point);
    PostMessageA(toHwnd(window), WM_LBUTTONUP, 0, point);
}

void WinDesktop::showWindow(WindowHandle window, bool show) {
    if (window == platform::kNoWindow) return;
    ShowWindow(toHwnd(window), show ? SW_SHOW : SW_HIDE);
}

bool WinDesktop::isWindow(WindowHandle window) {
    return window != platform::kNoWindow && IsWindow(toHwnd(window));
}

platform::HtmlDocumentPtr WinDesktop::htmlDocument(WindowHandle browserWindow) {
    if (browserWindow == platform::kNoWindow) return nullptr;
    const HWND window = toHwnd(browserWindow);
    if (auto it = kept_.find(browserWindow); it != kept_.end()) {
        if (!IsWindow(window)) {
            kept_.erase(it);
            return nullptr;
        }
        // The fetch's guard against a hung owner holds for a kept page too; the page
        // stays kept for when the owner answers again.
        if (!windowAnswers(window)) return nullptr;
        if (it->second->stillShown()) return it->second;
        kept_.erase(it);
    }
    std::erase_if(kept_, [](const auto& entry) { return !IsWindow(toHwnd(entry.first)); });
    ComRef<IDispatch> object = fetchPageObject(window);
    if (!object) return nullptr;
    if (filter_) object = filter_(std::move(object));
    auto document = makeDispatchDocument(std::move(object));
    if (document) kept_[browserWindow] = document;
    return document;
}

}  // namespace pelmo::win32
