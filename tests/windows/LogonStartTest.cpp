// The start at logon named by the program's final path: the Run entry is written
// and recognised the same whichever way the program's folder was reached (a short
// name, a junction), and another copy's entry is left alone.
#include <windows.h>
// after windows.h
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/win32/FinalPath.h"
#include "platform/win32/LogonStart.h"
#include "support/SecondPath.h"

namespace pelmo::win32 {
namespace {

namespace fs = std::filesystem;

std::optional<std::wstring> runEntry() {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

void setRunEntry(const std::wstring& command) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue, REG_SZ, command.c_str(),
                    static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
}

class LogonStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue);
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder_ = fs::path(temp) / (L"店主的 Pelmo 文件夹 " + std::to_wstring(GetTickCount()));
        fs::create_directories(folder_);
        std::ofstream(folder_ / "pelmo.exe") << "MZ";
        program_ = folder_ / "pelmo.exe";
    }
    void TearDown() override {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kRunValue);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    fs::path folder_;
    fs::path program_;
};

TEST_F(LogonStartTest, TheEntryNamesTheProgramByItsFinalPathHoweverItWasReached) {
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_TRUE(GetShortPathNameW(program_.c_str(), shortName, MAX_PATH));
    ASSERT_NE(program_, fs::path(shortName)) << "no short name";
    const wintest::SecondPath alias(folder_);
    ASSERT_TRUE(alias.made()) << "no second path to the folder";
    const fs::path ways[] = {program_, shortName, alias.path() / "pelmo.exe"};

    const std::wstring written = L"\"" + FinalPath(program_) + L"\"";
    EXPECT_FALSE(written.starts_with(L"\"\\\\?\\")) << "a name every program takes";
    for (const fs::path& way : ways) {
        SCOPED_TRACE(way.wstring());
        ASSERT_TRUE(SetStartsAtLogon(way, true));
        EXPECT_EQ(runEntry(), written);
        for (const fs::path& other : ways) EXPECT_TRUE(StartsAtLogon(other)) << other.wstring();
        // Written by the installer or by hand under this way's name, it is still ours.
        setRunEntry(L"\"" + way.wstring() + L"\"");
        EXPECT_TRUE(StartsAtLogon(program_));
        ASSERT_TRUE(SetStartsAtLogon(program_, false));
        EXPECT_EQ(runEntry(), std::nullopt);
    }
}

TEST_F(LogonStartTest, AnotherCopysEntryIsNeitherOursNorRemoved) {
    const fs::path other = folder_ / "别的" / "pelmo.exe";
    fs::create_directories(other.parent_path());
    std::ofstream(other) << "MZ";
    for (const fs::path& named : {other, fs::path(L"C:\\不存在的文件夹\\pelmo.exe")}) {
        const std::wstring command = L"\"" + named.wstring() + L"\"";
        setRunEntry(command);
        EXPECT_FALSE(StartsAtLogon(program_)) << command;
        ASSERT_TRUE(SetStartsAtLogon(program_, false));
        EXPECT_EQ(runEntry(), command);
    }
}

}  // namespace
}  // namespace pelmo::win32
