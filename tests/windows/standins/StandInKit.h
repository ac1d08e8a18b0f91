#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PageTree.h"

// What the stand-in outside programs share: windows of any class name whose text
// lives in the window (WM_SETTEXT / WM_GETTEXT), Enter and click handlers, browser
// panes that hand their page to other processes on "WM_HTML_GETOBJECT", a hidden
// command window the tests talk to with WM_COPYDATA, and the record file that
// tells the tests what the program sent. Every program also takes "textreads", which
// records "textreads <texts> <lengths>": how many times its windows have been asked
// for their text and for its length. (Wine answers a length asked for in the ANSI
// code page of a Unicode window by reading the text inside the owning program.)
namespace standin {

std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide);
// "(HH:MM:SS)" of the local time.
std::wstring clockText();

struct Behaviour {
    std::function<void()> onEnter;
    std::function<void(int x, int y)> onClick;
    Page* page = nullptr;         // answers WM_HTML_GETOBJECT when set
    IDispatch* window = nullptr;  // the pane's window object, whose document is page
    class Program* owner = nullptr;
};

class Program {
  public:
    // Command line: the arguments after the program name; the last one is the
    // record file.
    Program();
    ~Program();

    const std::vector<std::wstring>& args() const { return args_; }

    // A window of that class (registered on first use); parent 0 makes a top-level
    // window. The behaviour lives as long as the program.
    HWND window(const std::wstring& className, const std::wstring& title, HWND parent,
                Behaviour behaviour = {});
    // "Shell Embedding" > "Shell DocObject View" > "Internet Explorer_Server" showing page.
    HWND browser(HWND parent, Page& page);
    // The browser pane shows another page from now on (a reload: a new document in
    // the same window).
    void showPage(HWND pane, Page& page);
    // The browser pane makes way for a new one showing page, in its place (as a
    // navigation does); the new pane.
    HWND replacePane(HWND pane, Page& page);
    // Every object of the pane's page and its window object stop answering callers;
    // the pane hands them out afresh when asked again.
    void disconnectPane(HWND pane);

    // One line of tab-separated fields in the record file (line breaks escaped).
    void record(const std::vector<std::wstring>& fields);
    // Runs fn on the program's thread after delay.
    void after(std::chrono::milliseconds delay, std::function<void()> fn);
    // Commands from the test: verb and tab-separated arguments.
    void onCommand(std::function<void(const std::vector<std::wstring>& words)> handler);

    static std::wstring text(HWND window);
    // Runs the message loop until "quit" comes.
    int run();

  private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(HWND, UINT, WPARAM, LPARAM, Behaviour*);

    std::vector<std::wstring> args_;
    std::wstring recordFile_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    std::vector<std::wstring> registered_;
    std::map<UINT_PTR, std::function<void()>> timers_;
    UINT_PTR nextTimer_ = 1;
    HWND commandWindow_ = nullptr;
    UINT getObjectMessage_ = 0;
    std::function<void(const std::vector<std::wstring>&)> commandHandler_;
    long textReads_ = 0;    // WM_GETTEXT answered by any window of the program
    long lengthReads_ = 0;  // WM_GETTEXTLENGTH likewise
};

}  // namespace standin
