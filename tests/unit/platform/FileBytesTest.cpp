#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/FileBytes.h"
#include "support/FakeHost.h"

namespace pelmo::platform {
namespace {

namespace fs = std::filesystem;

TEST(FileBytesTest, AppendsCreatesAndReadsBackEveryByte) {
    testing::FakeHost host;
    const fs::path file = host.programFolder() / "日志.bin";
    const std::string first("a\0b\r\n", 5);
    ASSERT_TRUE(appendFileBytes(file, first));
    ASSERT_TRUE(appendFileBytes(file, "tail"));
    EXPECT_EQ(readFileBytes(file), first + "tail");
    EXPECT_EQ(readFileBytes(file, 3), first.substr(0, 3));
    EXPECT_EQ(readFileBytes(file, 100), first + "tail");

    // Larger than one read.
    const std::string big(40000, 'x');
    ASSERT_TRUE(appendFileBytes(file, big));
    EXPECT_EQ(readFileBytes(file)->size(), first.size() + 4 + big.size());

    ASSERT_TRUE(writeFileBytes(file, "anew"));
    EXPECT_EQ(readFileBytes(file), "anew");
}

TEST(FileBytesTest, MissingFileOrFolderReadsAsNothingAndRefusesAppends) {
    testing::FakeHost host;
    EXPECT_EQ(readFileBytes(host.programFolder() / "missing"), std::nullopt);
    EXPECT_FALSE(appendFileBytes(host.programFolder() / "no" / "folder" / "f", "x"));
    EXPECT_FALSE(appendFileBytes(host.programFolder(), "x"));  // a folder
}

}  // namespace
}  // namespace pelmo::platform
