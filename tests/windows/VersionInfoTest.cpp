// The version resource of the programs, read back as Explorer reads it.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/AnsiText.h"
#include "shell/Application.h"

namespace pelmo::wintest {
namespace {

// With a null module, GetModuleFileNameW names the running test executable, and the result is a
// file in its folder.
std::filesystem::path beside(const wchar_t* name) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(self).parent_path() / name;
}

// data holds the raw version block. VerQueryValueW hands back pointers into it, and string copies
// the value out before returning.
struct VersionInfo {
    VS_FIXEDFILEINFO fixed{};
    std::wstring translation;  // e.g. 080404b0
    std::vector<BYTE> data;

    std::optional<std::wstring> string(const wchar_t* name) const {
        const std::wstring path = L"\\StringFileInfo\\" + translation + L"\\" + name;
        wchar_t* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            return std::nullopt;
        // For string values, length counts the terminating NUL, so one character is dropped;
        // "Pelmo" comes back with length 6 and yields 5 characters. A zero length gives an empty
        // string.
        return std::wstring(value, length > 0 ? length - 1 : 0);
    }
};

// This returns nullopt at any failing step: no resource (size 0), an unreadable block, a root
// value shorter than VS_FIXEDFILEINFO, or no translation entry. Only the first language and code
// page pair is used.
std::optional<VersionInfo> read(const std::filesystem::path& file) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return std::nullopt;
    VersionInfo info;
    info.data.resize(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, info.data.data())) return std::nullopt;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
        length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    // The fixed info is copied out because the pointer points into info.data.
    info.fixed = *fixed;
    struct Translation {
        WORD language, codePage;
    }* t = nullptr;
    if (!VerQueryValueW(info.data.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&t), &length) ||
        length < sizeof(Translation))
        return std::nullopt;
    wchar_t name[16] = {};
    // The language and code page become eight lowercase hex digits, the key form under
    // StringFileInfo; 0x0804 and 0x04b0 give 080404b0.
    wsprintfW(name, L"%04x%04x", t->language, t->codePage);
    info.translation = name;
    return info;
}

TEST(VersionInfoTest, BothProgramsCarryTheProgramsVersionNameAndDescription) {
    const std::wstring version = win32::wideFromUtf8(shell::versionText());
    const struct { const wchar_t* file; } programs[] = {{L"pelmo.exe"}, {L"pelmo-console.exe"}};
    for (const auto& p : programs) {
        const auto info = read(beside(p.file));
        ASSERT_TRUE(info) << "no version resource in " << win32::utf8FromWide(p.file);
        EXPECT_EQ(info->fixed.dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(info->fixed.dwFileVersionMS,
                  static_cast<DWORD>(shell::kVersionMajor << 16 | shell::kVersionMinor));
        // The revision fills the high word of the LS part and the low word is expected to be zero.
        EXPECT_EQ(info->fixed.dwFileVersionLS, static_cast<DWORD>(shell::kVersionRevision << 16));
        EXPECT_EQ(info->fixed.dwProductVersionMS, info->fixed.dwFileVersionMS);
        EXPECT_EQ(info->fixed.dwFileType, static_cast<DWORD>(VFT_APP));
        EXPECT_EQ(info->translation, L"080404b0");
        EXPECT_EQ(info->string(L"ProductName"), L"Pelmo");
        EXPECT_EQ(info->string(L"ProductVersion"), version);
        EXPECT_EQ(info->string(L"FileVersion"), version);
        EXPECT_EQ(info->string(L"OriginalFilename"), p.file);
        // The description reads in Chinese, not as code-page debris.
        const auto description = info->string(L"FileDescription");
        ASSERT_TRUE(description);
        EXPECT_EQ(description->rfind(L"Pelmo ", 0), 0u) << win32::utf8FromWide(*description);
        EXPECT_NE(description->find(L"旺旺消息转发到手机"), std::wstring::npos);
    }
}

}  // namespace
}  // namespace pelmo::wintest
