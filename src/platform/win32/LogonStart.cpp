#include "platform/win32/LogonStart.h"

#include <windows.h>

#include <optional>
#include <string>

#include "platform/win32/FinalPath.h"

namespace pelmo::win32 {
namespace {

// Closes a registry key once.
class RegKey {
  public:
    RegKey() = default;
    ~RegKey() {
        if (key_) RegCloseKey(key_);
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

// The Run entry's command; nullopt when there is none or it is no text.
std::optional<std::wstring> runCommand() {
    RegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, key.out()) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExW(key.get(), kRunValue, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), kRunValue, nullptr, &type,
                         reinterpret_cast<BYTE*>(value.data()), &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.resize(wcsnlen(value.c_str(), value.size()));
    return value;
}

// The program a command starts: its quoted first part, or all of it unquoted.
std::wstring programOf(const std::wstring& command) {
    if (!command.empty() && command.front() == L'"') {
        const auto close = command.find(L'"', 1);
        return command.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
    }
    return command;
}

// Both named by their final paths: the entry may have been written by another way
// of naming the same file (a subst drive, a short name, a junction, the installer).
bool namesProgram(const std::wstring& command, const std::filesystem::path& program) {
    return lstrcmpiW(FinalPath(programOf(command)).c_str(), FinalPath(program).c_str()) == 0;
}

}  // namespace

bool StartsAtLogon(const std::filesystem::path& program) {
    const auto command = runCommand();
    return command && namesProgram(*command, program);
}

bool SetStartsAtLogon(const std::filesystem::path& program, bool on) {
    RegKey key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        nullptr, key.out(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    if (!on) {
        const auto command = runCommand();
        if (!command || !namesProgram(*command, program)) return true;
        const LSTATUS deleted = RegDeleteValueW(key.get(), kRunValue);
        return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
    }
    // The final path: a subst drive or a junction gone at the next logon must not
    // leave an entry that starts nothing.
    const std::wstring command = L"\"" + FinalPath(program) + L"\"";
    return RegSetValueExW(
               key.get(), kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
               static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace pelmo::win32
