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

// A control's text is asked for and set within this time.
constexpr UINT kControlTimeoutMs = 1000;
// A check that a program answers waits this long.
constexpr UINT kAnswerTimeoutMs = 500;
// A program that did not answer is asked again after this long, not before.
constexpr ULONGLONG kSilenceMs = 2000;

BOOL CALLBACK collectWindow(HWND window, LPARAM into) {
    reinterpret_cast<std::vector<WindowHandle>*>(into)->push_back(fromHwnd(window));
    return TRUE;
}

}  // namespace

WinDesktop::WinDesktop() : WinDesktop(PageObjectFilter{}) {}
WinDesktop::WinDesktop(PageObjectFilter filter, WindowSignals signals)
    : filter_(std::move(filter)) {
    if (signals == WindowSignals::On) events_ = std::make_unique<WindowEvents>();
}
WinDesktop::~WinDesktop() = default;

bool WinDesktop::send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs,
                      DWORD_PTR* result) {
    if (!window) return false;
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (thread == 0) return false;
    const ULONGLONG now = GetTickCount64();
    if (auto it = silentSince_.find(thread); it != silentSince_.end()) {
        if (now - it->second < kSilenceMs) return false;
        silentSince_.erase(it);
    }
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs,
                             &answer)) {
        if (IsWindow(window)) silentSince_[thread] = GetTickCount64();
        return false;
    }
    if (result) *result = answer;
    return true;
}

bool WinDesktop::answers(WindowHandle window) {
    const HWND w = toHwnd(window);
    if (window == platform::kNoWindow || !IsWindow(w)) return false;
    const DWORD thread = GetWindowThreadProcessId(w, nullptr);
    if (answeredThisLook_.contains(thread) && !silentSince_.contains(thread)) return true;
    if (!send(w, WM_NULL, 0, 0, kAnswerTimeoutMs)) return false;
    answeredThisLook_.insert(thread);
    return true;
}

platform::WindowChanges WinDesktop::takeWindowChanges() {
    answeredThisLook_.clear();
    return events_ ? events_->take() : platform::WindowChanges{};
}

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
    const HWND w = toHwnd(control);
    DWORD_PTR length = 0;
    if (!send(w, WM_GETTEXTLENGTH, 0, 0, kControlTimeoutMs, &length)) return IsWindow(w) ? -1 : 0;
    return static_cast<int>(length);
}

std::string WinDesktop::text(WindowHandle control) {
    const int n = textLength(control);
    if (n <= 0) return {};
    std::string buffer(static_cast<size_t>(n) + 2, '\0');
    if (!send(toHwnd(control), WM_GETTEXT, static_cast<WPARAM>(n) + 1,
              reinterpret_cast<LPARAM>(buffer.data()), kControlTimeoutMs)) {
        return {};
    }
    buffer.resize(strnlen(buffer.c_str(), static_cast<size_t>(n)));
    return utf8FromAnsi(buffer);
}

bool WinDesktop::setText(WindowHandle control, std::string_view text) {
    if (control == platform::kNoWindow) return false;
    const std::string ansi = ansiFromUtf8(text);
    DWORD_PTR taken = 0;
    return send(toHwnd(control), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(ansi.c_str()),
                kControlTimeoutMs, &taken) &&
           taken != 0;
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
    // Posted, not sent: a program that does not answer cannot hold this thread
    // (ShowWindowAsync, "to avoid becoming nonresponsive while waiting for a
    // nonresponsive application", Windows 2000 and later).
    ShowWindowAsync(toHwnd(window), show ? SW_SHOW : SW_HIDE);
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
        if (!answers(browserWindow)) return nullptr;
        if (it->second->stillShown()) return it->second;
        kept_.erase(it);
    }
    std::erase_if(kept_, [](const auto& entry) { return !IsWindow(toHwnd(entry.first)); });
    if (!answers(browserWindow)) return nullptr;
    pageTypes_.load();
    ComRef<IDispatch> object = fetchPageObject(window);
    if (!object) return nullptr;
    if (filter_) object = filter_(std::move(object));
    auto document = makeDispatchDocument(std::move(object));
    if (document) kept_[browserWindow] = document;
    return document;
}

}  // namespace pelmo::win32
