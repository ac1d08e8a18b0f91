#pragma once

// Starting a program when the user logs on: the value "Pelmo" of the user's Run key
// (HKCU\Software\Microsoft\Windows\CurrentVersion\Run), which the installer writes
// too. Only the current user's key: no administrator is needed.

#include <filesystem>

namespace pelmo::win32 {

inline constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const wchar_t* kRunValue = L"Pelmo";

// Whether the Run entry starts this program: its command names the program's file
// (quoted or not, in any letter case, by any path that leads to the same file: both
// are compared by their final paths). False when there is none or it names another
// copy of Pelmo.
bool StartsAtLogon(const std::filesystem::path& program);
// Makes the entry start this program ("\"<final path>\""), or removes it when it
// names this program (one naming another copy is left alone). False when the key
// could not be written.
bool SetStartsAtLogon(const std::filesystem::path& program, bool on);

}  // namespace pelmo::win32
