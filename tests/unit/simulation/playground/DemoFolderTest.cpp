/*
 * Checks DemoFolder. Each instance makes its own folder and copies the given Skins tree into it.
 * On destruction it removes the folder with everything in it. A Skins source that does not exist
 * still yields a folder, just without skins.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "simulation/playground/DemoFolder.h"

namespace pelmo::sim {
namespace {

namespace fs = std::filesystem;

TEST(DemoFolderTest, EachDemoGetsAFreshFolderWithTheSkinsAndLeavesNothingBehind) {
    const fs::path skins = fs::temp_directory_path() / "pelmo-demo-test-skins" / "Skins";
    fs::create_directories(skins / "Blue");
    std::ofstream(skins / "Blue" / "Settings.ini") << "[Skin]\n";
    fs::path first, second;
    {
        DemoFolder a(skins);
        DemoFolder b(skins);
        ASSERT_FALSE(a.path().empty()) << a.error();
        ASSERT_FALSE(b.path().empty()) << b.error();
        EXPECT_NE(a.path(), b.path());
        EXPECT_TRUE(fs::exists(a.path() / "Skins" / "Blue" / "Settings.ini"));
        first = a.path();
        second = b.path();
        // A file added after construction must also disappear on destruction, so removal has to
        // cover more than the copied skins.
        fs::create_directories(a.path() / "db");
        std::ofstream(a.path() / "db" / "config.db") << "x";
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    // Deleting the source makes the next folder take the path where there is nothing to copy.
    fs::remove_all(skins.parent_path());

    DemoFolder noSkins(skins);
    ASSERT_FALSE(noSkins.path().empty());
    EXPECT_FALSE(fs::exists(noSkins.path() / "Skins")) << "no skins to copy is no failure";
}

}  // namespace
}  // namespace pelmo::sim
