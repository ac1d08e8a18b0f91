/*
 * Makes a second path beside a test folder. It first tries a junction through cmd.exe's mklink.
 * When pelmo.exe is still not reachable that way, it makes a Unix symbolic link with /bin/ln under
 * Wine. The destructor removes the Unix link when unixLink_ was set, and the junction entry
 * otherwise.
 */
#include "support/SecondPath.h"

#include <windows.h>

#include <chrono>

#include "support/StandIn.h"

namespace pelmo::wintest {

using namespace std::chrono_literals;

bool runIn(const std::wstring& program, std::wstring line, const std::filesystem::path& folder) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, folder.c_str(), &startup, &process))
        return false;
    // Waits at most 10000 ms and returns true even when the program still runs or failed; only a
    // failed start gives false.
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

std::wstring unixPathOf(const std::filesystem::path& path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    // wine_get_unix_file_name is looked up at run time, and the returned string is freed from the
    // process heap; a missing export or a null name gives an empty result.
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName) return {};
    char* name = unixName(path.c_str());
    if (!name) return {};
    const std::wstring wide = wideOf(name);
    HeapFree(GetProcessHeap(), 0, name);
    return wide;
}

SecondPath::SecondPath(const std::filesystem::path& folder)
    : path_(folder.parent_path() / (folder.filename().wstring() + L"-alias")) {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    runIn(std::wstring(system) + L"\\cmd.exe",
          L"cmd.exe /c mklink /j \"" + path_.wstring() + L"\" \"" + folder.wstring() + L"\"",
          folder.parent_path());
    if (made()) return;
    const std::wstring target = unixPathOf(folder);
    unixLink_ = unixPathOf(folder.parent_path());
    if (target.empty() || unixLink_.empty()) return;
    // The link takes path_'s name but sits in the Unix form of the parent folder.
    unixLink_ += L"/" + path_.filename().wstring();
    runIn(L"Z:\\bin\\ln", L"/bin/ln -s \"" + target + L"\" \"" + unixLink_ + L"\"",
          folder.parent_path());
    // Wine does not wait for a Unix program to end.
    waitUntil([this] { return made(); }, 5s);
}

SecondPath::~SecondPath() {
    if (!unixLink_.empty()) {
        runIn(L"Z:\\bin\\rm", L"/bin/rm -f \"" + unixLink_ + L"\"", path_.parent_path());
    } else {
        RemoveDirectoryW(path_.c_str());  // the junction, not what it leads to
    }
}

}  // namespace pelmo::wintest
