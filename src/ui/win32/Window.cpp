#include "ui/win32/Window.h"

#include <stdexcept>
#include <string>

#include "platform/win32/AnsiText.h"

namespace pelmo::win32ui {

Window::~Window() {
    if (hwnd_) {
        // The object is going: no message may reach it any more.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

void Window::on(UINT message, Handler handler) {
    if (message == WM_COMMAND)
        throw std::logic_error("WM_COMMAND is routed by command id: use onCommand");
    if (!handlers_.emplace(message, std::move(handler)).second)
        throw std::logic_error("a second handler for message " + std::to_string(message));
}

void Window::onCommand(int id, CommandHandler handler) {
    if (!commands_.emplace(id, std::move(handler)).second)
        throw std::logic_error("a second handler for command " + std::to_string(id));
}

void Window::registerClass(const wchar_t* className, UINT style, HCURSOR cursor) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (GetClassInfoExW(instance, className, &wc)) return;
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = &Window::procedure;
    wc.hInstance = instance;
    wc.hCursor = cursor ? cursor : LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm = wc.hIcon;
    wc.lpszClassName = className;
    RegisterClassExW(&wc);
}

bool Window::create(const wchar_t* className, const std::wstring& title, DWORD style, DWORD exStyle,
                    int x, int y, int width, int height, HWND parent, int id) {
    const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
    CreateWindowExW(exStyle, className, title.c_str(), style, x, y, width, height, parent,
                    (style & WS_CHILD) ? menu : nullptr, GetModuleHandleW(nullptr), this);
    return hwnd_ != nullptr;
}

LRESULT CALLBACK Window::procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Window*>(create->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->handle(message, wParam, lParam);
}

LRESULT Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (const auto it = handlers_.find(message); it != handlers_.end()) {
        // A copy: the handler may end the object that holds it.
        const Handler handler = it->second;
        return handler(wParam, lParam);
    }
    switch (message) {
        case WM_COMMAND:
            if (const auto it = commands_.find(LOWORD(wParam)); it != commands_.end()) {
                const CommandHandler handler = it->second;
                handler(HIWORD(wParam));
                return 0;
            }
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
            if (colours_.count(reinterpret_cast<HWND>(lParam))) return childColours(wParam, lParam);
            break;
        case kColoursQuery: {
            std::optional<std::pair<COLORREF, COLORREF>> c;
            if (wParam == 0) {
                c = ownColours();
            } else if (const auto it = colours_.find(reinterpret_cast<HWND>(wParam));
                       it != colours_.end()) {
                c = std::make_pair(it->second.fore, it->second.back);
            }
            if (!c) return static_cast<LRESULT>(CLR_INVALID);
            return static_cast<LRESULT>(lParam == kBack ? c->second : c->first);
        }
        default:
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void Window::setChildColours(HWND child, COLORREF fore, COLORREF back, bool transparent) {
    colours_.erase(child);
    colours_.emplace(child, Colours{fore, back, transparent, Brush(CreateSolidBrush(back))});
    InvalidateRect(child, nullptr, TRUE);
}

LRESULT Window::childColours(WPARAM dc, LPARAM child) {
    const Colours& c = colours_.at(reinterpret_cast<HWND>(child));
    HDC hdc = reinterpret_cast<HDC>(dc);
    SetTextColor(hdc, c.fore);
    SetBkColor(hdc, c.back);
    if (c.transparent) {
        SetBkMode(hdc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    SetBkMode(hdc, OPAQUE);
    return reinterpret_cast<LRESULT>(c.brush.get());
}

int screenDpi() {
    WindowDc screen(nullptr);
    const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
    return dpi > 0 ? dpi : 96;
}

HWND createChild(const wchar_t* className, std::wstring_view text, DWORD style, int x, int y,
                 int width, int height, HWND parent, int id, DWORD exStyle) {
    const std::wstring title(text);
    return CreateWindowExW(exStyle, className, title.c_str(), style | WS_CHILD | WS_VISIBLE, x, y,
                           width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

std::wstring windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

void setWindowText(HWND window, std::string_view utf8) {
    SetWindowTextW(window, win32::wideFromUtf8(utf8).c_str());
}

}  // namespace pelmo::win32ui
