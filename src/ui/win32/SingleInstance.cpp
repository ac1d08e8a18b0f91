#include "ui/win32/SingleInstance.h"

#include <cstdint>
#include <cwchar>

#include "platform/win32/FinalPath.h"

namespace pelmo::win32ui {

namespace {

constexpr wchar_t kMark[] = L"PelmoProgramFolder";

// FNV-1a of the folder's final path, case-folded as Windows folds file names.
std::wstring folderKey(const std::filesystem::path& folder) {
    std::wstring text =
        std::filesystem::path(win32::FinalPath(folder)).lexically_normal().wstring();
    while (!text.empty() && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    std::uint64_t hash = 1469598103934665603ull;
    for (wchar_t c : text) {
        hash ^= static_cast<std::uint64_t>(c);
        hash *= 1099511628211ull;
    }
    wchar_t digits[17] = {};
    swprintf(digits, 17, L"%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& programFolder)
    : key_(folderKey(programFolder)) {
    const std::wstring name = L"Local\\Pelmo-" + key_;
    mutex_ = CreateMutexW(nullptr, TRUE, name.c_str());
    // GetLastError is read right after CreateMutexW, before any other call could change it.
    first_ = mutex_ != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance() {
    if (first_) {
        // Only the first instance marked a window, so only it deletes the atom.
        if (const ATOM atom = GlobalFindAtomW(key_.c_str())) GlobalDeleteAtom(atom);
    }
    if (mutex_) {
        if (first_) ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
}

void SingleInstance::mark(HWND mainWindow) const {
    // The window's atom-named property holds the key's atom.
    SetPropW(mainWindow, kMark,
             reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(GlobalAddAtomW(key_.c_str()))));
}

bool SingleInstance::bringRunningToFront(const wchar_t* mainWindowClass) const {
    const ATOM atom = GlobalFindAtomW(key_.c_str());
    if (!atom) return false;
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, mainWindowClass, nullptr)) != nullptr) {
        // Windows without the property give 0, which never matches, because atom is nonzero here.
        if (static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(GetPropW(window, kMark))) == atom) {
            // Asked without waiting: a hung first instance must not hang this one.
            ShowWindowAsync(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
            SetForegroundWindow(window);
            return true;
        }
    }
    return false;
}

}  // namespace pelmo::win32ui
