#include "platform/win32/FinalPath.h"

#include <windows.h>

#include "platform/win32/WinHandles.h"

namespace pelmo::win32 {

namespace {

// "\\?\C:\x" as "C:\x" and "\\?\UNC\server\share" as "\\server\share": the names
// every program takes.
std::wstring withoutLongPrefix(std::wstring path) {
    if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\\\?\\") && path.size() > 6 && path[5] == L':') return path.substr(4);
    return path;
}

}  // namespace

std::wstring FinalPath(const std::filesystem::path& file) {
    UniqueHandle handle(CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle) return file.wstring();
    // A volume without a drive letter has no DOS name; its GUID name then serves.
    for (DWORD volume : {VOLUME_NAME_DOS, VOLUME_NAME_GUID, VOLUME_NAME_NT}) {
        std::wstring path(MAX_PATH, L'\0');
        DWORD n = GetFinalPathNameByHandleW(handle.get(), path.data(),
                                            static_cast<DWORD>(path.size()), volume);
        if (n >= path.size()) {
            path.resize(n);
            n = GetFinalPathNameByHandleW(handle.get(), path.data(),
                                          static_cast<DWORD>(path.size()), volume);
        }
        if (n > 0 && n < path.size()) {
            path.resize(n);
            return withoutLongPrefix(std::move(path));
        }
    }
    return file.wstring();
}

}  // namespace pelmo::win32
