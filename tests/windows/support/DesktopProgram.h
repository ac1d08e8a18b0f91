#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelmo::wintest {

// pelmo.exe in a program folder of its own (with the skins beside it), started and
// driven from outside as Pelmo drives the chat programs: its windows found by class
// and title, its controls by class, text or id, and worked with window messages.
class DesktopProgram {
  public:
    DesktopProgram();
    // pelmo.exe where it is installed: the folder is used as it is and left behind.
    explicit DesktopProgram(std::filesystem::path installed);
    ~DesktopProgram();
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // Writes a setting into db/config.db before the start (property type "taobao"
    // unless given).
    void put(const std::string& key, const std::string& value, const std::string& type = "taobao");
    // Several settings of property type "taobao" at once.
    void put(std::initializer_list<std::pair<std::string, std::string>> settings);
    // A stored value read back with SQLite; empty when there is none.
    std::string stored(const std::string& key) const;
    // Waits until the stored value is the given one. Reads only now and then: a
    // read holds the file, and a save of the program meeting it fails.
    bool waitForStored(const std::string& key, const std::string& value,
                       std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

    // Starts pelmo.exe (with the arguments) and waits for its main window; false when
    // it did not show.
    bool start(const std::wstring& arguments = {});
    // Starts another pelmo.exe of the same folder; its exit code, or STILL_ACTIVE
    // when it has not ended within the limit.
    DWORD startSecondAndWait(DWORD limitMs);
    bool running() const;
    // Ends it as the task manager does (TerminateProcess): nothing of it runs on.
    void terminate();
    HWND main() const { return main_; }
    HANDLE process() const { return process_.hProcess; }

    // Top-level window of this program with the class and (when given) title.
    HWND topLevel(const wchar_t* className, std::wstring_view title = {}) const;
    // A descendant of parent with the class and text (any text when empty).
    static HWND child(HWND parent, const wchar_t* className, std::wstring_view text = {});
    // A descendant with the control id.
    static HWND childById(HWND parent, int id);
    static std::wstring text(HWND window);
    // The status box's text.
    std::wstring statusText() const;
    // A message box "pelmo" of this program, and its text; nullptr when none.
    HWND messageBox(std::wstring* text = nullptr) const;
    // Waits for a message box and answers it with the button (IDOK, IDYES, IDNO);
    // its text, or nullopt when none came within the limit.
    std::optional<std::wstring> answerBox(int button, std::chrono::milliseconds limit);
    // Posts a menu command (a forms::MenuCommand number) as the menu does.
    void command(int number) const;
    // Waits for the program to end; its exit code, or nullopt when it still runs.
    std::optional<DWORD> waitForEnd(std::chrono::milliseconds limit);

  private:
    std::filesystem::path folder_;
    bool ownsFolder_ = true;
    PROCESS_INFORMATION process_{};
    HWND main_ = nullptr;
};

}  // namespace pelmo::wintest
