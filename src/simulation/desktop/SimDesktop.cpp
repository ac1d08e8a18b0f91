/*
 * Keeps an in-memory model of a Windows desktop for the simulated programs: processes by id, a
 * tree of windows by handle, a queue of posted Enter and click input, and a virtual clock with
 * timed callbacks. Programs build windows with createWindow and register handlers on them. Callers
 * post input and pump delivers it, while advance moves the clock, runs each due callback in order
 * and pumps after each one. Creations, re-shown windows, top-level title changes and destructions
 * go into a bounded change record that takeWindowChanges hands out and clears.
 */
#include "simulation/desktop/SimDesktop.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <unordered_map>
#include <utility>

#include "platform/Text.h"
#include "simulation/desktop/CodePage936.h"

namespace pelmo::sim {

namespace {

// className returns at most this many bytes.
constexpr std::size_t kMaxClassName = 255;
constexpr WindowHandle kFirstHandle = 0x10010;
constexpr std::uint32_t kFirstPid = 1000;
// A handler that keeps posting to itself must not hang the pump for ever.
constexpr int kMaxDeliveriesPerPump = 1'000'000;
// Window changes kept for one look, as the Windows desktop keeps them.
constexpr std::size_t kMostChangesKept = 512;

// One window's state. The handlers are those registered with onEnter and onLeftClick, and they run
// only from pump.
struct Window {
    std::uint32_t pid = 0;
    std::string className;
    std::string text;   // the title of a top-level window, the text of a control
    int textUnits = 0;  // its length in UTF-16 units, kept with it: long boxes are read often
    WindowHandle parent = 0;
    std::vector<WindowHandle> children;
    bool visible = true;
    // A hung window makes setText fail, answers return false and htmlDocument return null.
    bool hung = false;
    // Set by setRefusesText: setText then reports success but leaves the text unchanged.
    bool refusesText = false;
    std::shared_ptr<html::HtmlPage> page;
    std::function<void()> enterHandler;
    std::function<void(int, int)> clickHandler;
};

// Queued input; x and y are used only for clicks.
struct Posted {
    enum class Kind { Enter, Click } kind;
    WindowHandle window;
    int x = 0;
    int y = 0;
};

}  // namespace

struct SimDesktop::Impl {
    // Titles are read as Windows with code page 936 reads them.
    CodePage936 codePage;
    std::unordered_map<std::uint32_t, std::string> processes;
    std::unordered_map<WindowHandle, Window> windows;
    std::vector<WindowHandle> topLevel;
    std::deque<Posted> posted;
    // Due time, then order of scheduling.
    std::map<std::pair<std::chrono::milliseconds, std::uint64_t>, std::function<void()>> timed;
    // Breaks ties: callbacks due at the same time run in the order they were scheduled.
    std::uint64_t timedSequence = 0;
    // Virtual time since the start; only advance moves it.
    std::chrono::milliseconds now{0};
    std::chrono::system_clock::time_point startTime = kDefaultStartTime;
    WindowHandle nextHandle = kFirstHandle;
    std::uint32_t nextPid = kFirstPid;
    int snapshots = 0;
    int documents = 0;
    bool tellsChanges = true;
    platform::WindowChanges changes;

    // Walks up the parents until it reaches a top-level window or a missing parent. A window
    // without a parent is its own root.
    WindowHandle rootOf(WindowHandle handle) {
        for (Window* w = find(handle); w && w->parent != 0; w = find(w->parent)) handle = w->parent;
        return handle;
    }
    // Creations and re-shows are recorded under their top-level root, and destructions under each
    // destroyed handle. A handle appears at most once per list.
    void tell(WindowHandle handle, bool destroyed) {
        if (!tellsChanges || changes.overflow) return;
        // Once 512 entries are kept, both lists are dropped and overflow is set. Later changes are
        // ignored until takeWindowChanges or setTellsWindowChanges resets the record.
        if (changes.touched.size() + changes.destroyed.size() >= kMostChangesKept) {
            changes = {};
            changes.overflow = true;
            return;
        }
        auto& list = destroyed ? changes.destroyed : changes.touched;
        if (std::find(list.begin(), list.end(), handle) == list.end()) list.push_back(handle);
    }

    Window* find(WindowHandle handle) {
        if (handle == 0) return nullptr;
        auto it = windows.find(handle);
        return it == windows.end() ? nullptr : &it->second;
    }

    // Depth-first pre-order: each child comes before its own descendants, so a nested control
    // follows the window that holds it.
    void collectDescendants(const Window& window, std::vector<WindowHandle>& out) {
        for (WindowHandle child : window.children) {
            out.push_back(child);
            if (Window* w = find(child)) collectDescendants(*w, out);
        }
    }
};

SimDesktop::SimDesktop() : impl_(std::make_unique<Impl>()) {}
SimDesktop::~SimDesktop() = default;

std::vector<WindowHandle> SimDesktop::topLevelWindows() { return impl_->topLevel; }

std::string SimDesktop::windowTitle(WindowHandle window) {
    Window* w = impl_->find(window);
    // Titles go through the GBK round trip, unlike text, which returns the stored UTF-8 unchanged.
    return w ? impl_->codePage.shown(w->text) : std::string();
}

std::string SimDesktop::shownInTitle(std::string_view utf8) { return impl_->codePage.shown(utf8); }

std::uint32_t SimDesktop::windowProcessId(WindowHandle window) {
    Window* w = impl_->find(window);
    return w ? w->pid : 0;
}

platform::ProcessSnapshot SimDesktop::processSnapshot() {
    // Counted on every call, so tests can see how often the process list is taken.
    ++impl_->snapshots;
    return platform::ProcessSnapshot(impl_->processes.begin(), impl_->processes.end());
}

std::vector<WindowHandle> SimDesktop::descendants(WindowHandle window) {
    std::vector<WindowHandle> out;
    if (Window* w = impl_->find(window)) impl_->collectDescendants(*w, out);
    return out;
}

std::string SimDesktop::className(WindowHandle window) {
    Window* w = impl_->find(window);
    return w ? w->className.substr(0, kMaxClassName) : std::string();
}

int SimDesktop::textLength(WindowHandle control) {
    Window* w = impl_->find(control);
    return w ? w->textUnits : 0;
}

std::string SimDesktop::text(WindowHandle control) {
    Window* w = impl_->find(control);
    return w ? w->text : std::string();
}

bool SimDesktop::setText(WindowHandle control, std::string_view text) {
    Window* w = impl_->find(control);
    // A hung window fails. A refusing window claims success but keeps its old text. Otherwise the
    // UTF-16 length is recomputed together with the text.
    if (!w || w->hung) return false;
    if (w->refusesText) return true;
    w->text = std::string(text);
    w->textUnits = static_cast<int>(platform::text::utf16Length(w->text));
    return true;
}

void SimDesktop::setRefusesText(WindowHandle control, bool refuses) {
    if (Window* w = impl_->find(control)) w->refusesText = refuses;
}

void SimDesktop::postEnter(WindowHandle control) {
    // Input for a missing window is dropped, but afterPostEnter is still called.
    if (impl_->find(control)) impl_->posted.push_back({Posted::Kind::Enter, control});
    if (afterPostEnter) afterPostEnter(control);
}

void SimDesktop::postLeftClick(WindowHandle window, int x, int y) {
    if (impl_->find(window)) impl_->posted.push_back({Posted::Kind::Click, window, x, y});
}

void SimDesktop::showWindow(WindowHandle window, bool show) {
    Window* w = impl_->find(window);
    if (!w) return;
    // Only a change from hidden to shown is recorded, and it is recorded under the top-level root.
    if (show && !w->visible) impl_->tell(impl_->rootOf(window), false);
    w->visible = show;
}

bool SimDesktop::isWindow(WindowHandle window) { return impl_->find(window) != nullptr; }

bool SimDesktop::answers(WindowHandle window) {
    Window* w = impl_->find(window);
    return w && !w->hung;
}

platform::WindowChanges SimDesktop::takeWindowChanges() {
    // Moved out and then reset, so each change is handed out once. told reports whether recording
    // was on.
    platform::WindowChanges told = std::move(impl_->changes);
    impl_->changes = {};
    told.told = impl_->tellsChanges;
    return told;
}

void SimDesktop::setTellsWindowChanges(bool tells) {
    impl_->tellsChanges = tells;
    // Switching recording on or off drops whatever was recorded so far.
    impl_->changes = {};
}

platform::HtmlDocumentPtr SimDesktop::htmlDocument(WindowHandle browserWindow) {
    // Counted even when no document is returned.
    ++impl_->documents;
    Window* w = impl_->find(browserWindow);
    if (!w || w->hung || !w->page || w->className != "Internet Explorer_Server") return nullptr;
    return w->page->document();
}

std::uint32_t SimDesktop::startProcess(std::string_view imageName) {
    const std::uint32_t pid = impl_->nextPid;
    // Ids step by four, as in 1000, 1004, 1008, and are never reused.
    impl_->nextPid += 4;
    impl_->processes.emplace(pid, std::string(imageName));
    return pid;
}

void SimDesktop::endProcess(std::uint32_t pid) {
    std::vector<WindowHandle> owned;
    // Only top-level windows are matched by process, so a child of this process under another
    // process's window is left in place. They are collected first because destroyWindow edits
    // topLevel.
    for (WindowHandle top : impl_->topLevel) {
        if (windowProcessId(top) == pid) owned.push_back(top);
    }
    for (WindowHandle top : owned) destroyWindow(top);
    impl_->processes.erase(pid);
}

WindowHandle SimDesktop::createWindow(std::uint32_t pid, std::string_view className,
                                      std::string_view title, WindowHandle parent) {
    Window* parentWindow = nullptr;
    if (parent != 0) {
        parentWindow = impl_->find(parent);
        // A missing parent fails with 0 before a handle is used up.
        if (!parentWindow) return 0;
    }
    const WindowHandle handle = impl_->nextHandle;
    // Handles step by two and are never reused, so a stale handle never names a later window.
    impl_->nextHandle += 2;
    Window window;
    window.pid = pid;
    window.className = std::string(className);
    window.text = std::string(title);
    window.textUnits = static_cast<int>(platform::text::utf16Length(window.text));
    window.parent = parent;
    if (parentWindow) {
        parentWindow->children.push_back(handle);
    } else {
        impl_->topLevel.push_back(handle);
    }
    impl_->windows.emplace(handle, std::move(window));
    // Recorded after emplace so rootOf can find the new window; a child reports its top-level
    // root.
    impl_->tell(impl_->rootOf(handle), false);
    return handle;
}

void SimDesktop::destroyWindow(WindowHandle window) {
    Window* w = impl_->find(window);
    if (!w) return;
    // Collected before anything is erased, because the walk needs the window entries.
    std::vector<WindowHandle> gone{window};
    impl_->collectDescendants(*w, gone);
    // Only the destroyed window is removed from its parent's children or from the top-level list;
    // its descendants go with their map entries.
    if (Window* parent = impl_->find(w->parent)) {
        std::erase(parent->children, window);
    } else {
        std::erase(impl_->topLevel, window);
    }
    for (WindowHandle handle : gone) {
        impl_->windows.erase(handle);
        impl_->tell(handle, true);
    }
}

void SimDesktop::setTitle(WindowHandle window, std::string_view title) {
    if (Window* w = impl_->find(window)) {
        w->text = std::string(title);
        w->textUnits = static_cast<int>(platform::text::utf16Length(w->text));
        // Only title changes of top-level windows are recorded.
        if (w->parent == 0) impl_->tell(window, false);
    }
}

bool SimDesktop::isVisible(WindowHandle window) const {
    auto it = impl_->windows.find(window);
    return it != impl_->windows.end() && it->second.visible;
}

void SimDesktop::attachPage(WindowHandle browserWindow, std::shared_ptr<html::HtmlPage> page) {
    if (Window* w = impl_->find(browserWindow)) w->page = std::move(page);
}

void SimDesktop::setHung(WindowHandle window, bool hung) {
    if (Window* w = impl_->find(window)) w->hung = hung;
}

void SimDesktop::onEnter(WindowHandle control, std::function<void()> handler) {
    if (Window* w = impl_->find(control)) w->enterHandler = std::move(handler);
}

void SimDesktop::onLeftClick(WindowHandle window, std::function<void(int x, int y)> handler) {
    if (Window* w = impl_->find(window)) w->clickHandler = std::move(handler);
}

int SimDesktop::pump() {
    int delivered = 0;
    while (!impl_->posted.empty() && delivered < kMaxDeliveriesPerPump) {
        // Copied before popping. Input a handler posts is delivered by this same loop, up to the
        // cap.
        const Posted input = impl_->posted.front();
        impl_->posted.pop_front();
        Window* w = impl_->find(input.window);
        if (!w) continue;  // the window went away before the input arrived
        // Only input that reaches a live window counts toward the result and the cap.
        ++delivered;
        // Copied: the handler may destroy its own window.
        if (input.kind == Posted::Kind::Enter) {
            if (auto handler = w->enterHandler) handler();
        } else {
            if (auto handler = w->clickHandler) handler(input.x, input.y);
        }
    }
    return delivered;
}

void SimDesktop::schedule(std::chrono::milliseconds delay, std::function<void()> fn) {
    // A negative delay is clamped to the current time, so the callback runs after the ones already
    // due then.
    const auto due = impl_->now + std::max(delay, std::chrono::milliseconds{0});
    impl_->timed.emplace(std::make_pair(due, impl_->timedSequence++), std::move(fn));
}

void SimDesktop::advance(std::chrono::milliseconds duration) {
    const auto target = impl_->now + std::max(duration, std::chrono::milliseconds{0});
    // Input posted before advance is delivered before any timed callback runs.
    pump();
    while (!impl_->timed.empty() && impl_->timed.begin()->first.first <= target) {
        auto it = impl_->timed.begin();
        // While a callback runs, the clock shows its own due time, so clockText and schedule
        // inside it see that time. Callbacks it schedules within the target run in this same
        // advance.
        impl_->now = it->first.first;
        auto fn = std::move(it->second);
        impl_->timed.erase(it);
        fn();
        pump();
    }
    // Example: at 0, with a callback due at 800, advance(1000) runs it at 800 and ends at 1000.
    impl_->now = target;
}

std::chrono::milliseconds SimDesktop::elapsed() const { return impl_->now; }

std::chrono::system_clock::time_point SimDesktop::now() const {
    return impl_->startTime + impl_->now;
}

void SimDesktop::setStartTime(std::chrono::system_clock::time_point start) {
    impl_->startTime = start;
}

std::string SimDesktop::clockText() const {
    // Seconds since the start of the UTC day of now(): 3725 gives "01:02:05".
    const auto secondsOfDay = std::chrono::floor<std::chrono::seconds>(
                                  now() - std::chrono::floor<std::chrono::days>(now()))
                                  .count();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(secondsOfDay / 3600),
                  static_cast<int>(secondsOfDay / 60 % 60), static_cast<int>(secondsOfDay % 60));
    return buffer;
}

int SimDesktop::snapshotCount() const { return impl_->snapshots; }
int SimDesktop::documentCount() const { return impl_->documents; }
std::size_t SimDesktop::pendingInput() const { return impl_->posted.size(); }

}  // namespace pelmo::sim
