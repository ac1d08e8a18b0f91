#include "platform/win32/WindowEvents.h"

#include <algorithm>
#include <map>

#include "platform/win32/WinHandles.h"

namespace pelmo::win32 {
namespace {

// Past this many windows told between two looks, every window is looked at instead.
constexpr std::size_t kMostKept = 512;

// The system's callback carries no context of ours: the hook's handle finds its
// listener. Touched only on the thread that set the hooks.
std::map<HWINEVENTHOOK, WindowEvents*>& listeners() {
    static std::map<HWINEVENTHOOK, WindowEvents*> byHook;
    return byHook;
}

void addOnce(std::vector<platform::WindowHandle>& list, platform::WindowHandle w) {
    if (std::find(list.begin(), list.end(), w) == list.end()) list.push_back(w);
}

}  // namespace

WindowEvents::WindowEvents() {
    constexpr DWORD flags = WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS;
    lifeHook_ =
        SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW, nullptr, onEvent, 0, 0, flags);
    nameHook_ = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, onEvent,
                                0, 0, flags);
    if (lifeHook_) listeners()[lifeHook_] = this;
    if (nameHook_) listeners()[nameHook_] = this;
    kept_.told = lifeHook_ != nullptr;
}

WindowEvents::~WindowEvents() {
    for (HWINEVENTHOOK hook : {lifeHook_, nameHook_}) {
        if (!hook) continue;
        UnhookWinEvent(hook);
        listeners().erase(hook);
    }
}

platform::WindowChanges WindowEvents::take() {
    platform::WindowChanges told = std::move(kept_);
    kept_ = {};
    kept_.told = lifeHook_ != nullptr;
    return told;
}

void CALLBACK WindowEvents::onEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object,
                                    LONG child, DWORD, DWORD) {
    // Only whole windows: not a caret, a scroll bar or an item inside a control.
    if (object != OBJID_WINDOW || child != CHILDID_SELF || !window) return;
    auto it = listeners().find(hook);
    if (it != listeners().end()) it->second->note(event, window);
}

void WindowEvents::note(DWORD event, HWND window) {
    if (kept_.overflow) return;
    if (kept_.touched.size() + kept_.destroyed.size() >= kMostKept) {
        kept_ = {};
        kept_.told = true;
        kept_.overflow = true;
        return;
    }
    if (event == EVENT_OBJECT_DESTROY) {
        addOnce(kept_.destroyed, fromHwnd(window));
        return;
    }
    // Told after the fact: a window already gone is of no use, and one renamed only
    // matters at the top (a control's text change is its "name" too).
    const HWND top = GetAncestor(window, GA_ROOT);
    if (!top || (event == EVENT_OBJECT_NAMECHANGE && top != window)) return;
    addOnce(kept_.touched, fromHwnd(top));
}

}  // namespace pelmo::win32
