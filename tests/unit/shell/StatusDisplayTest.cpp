/*
 * Tests StatusDisplay, which appends a time-stamped line to the view's status box for each message
 * and, when the writelog value passed with it is 1, also to log/log.txt under the host's program
 * folder. FakeHost supplies a fixed clock that tests can advance and the conversion of file text.
 * RecordingView records the box text, its clears and each line. The box holds 501 lines before it
 * starts again, the log rolls into one old file at kLogLimit, and deleteLog removes both files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/RecordingView.h"
#include "shell/StatusDisplay.h"
#include "support/FakeHost.h"

namespace pelmo::shell {
namespace {

namespace fs = std::filesystem;

class StatusDisplayTest : public ::testing::Test {
  protected:
    // The paths hang off host.programFolder, so each test's files stay in the fake host's folder.
    fs::path logFolder() const { return host.programFolder() / "log"; }
    fs::path logFile() const { return logFolder() / "log.txt"; }
    // The file is read in binary so \r\n comes back exactly as written.
    std::string logText() const {
        std::ifstream in(logFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    testing::FakeHost host;
    RecordingView view;
    // Declared last because members are built in declaration order and status is built from host
    // and view.
    StatusDisplay status{host, view};
};

TEST_F(StatusDisplayTest, AppendsATimeStampedLineWithoutASpace) {
    status.showStatus("检测到飞信主窗口....", 0);
    // The bracketed stamp comes from the fake host's clock, with no space before the text, and
    // each line ends in \r\n.
    EXPECT_EQ(view.statusBox, "[2010-5-6 14:03:22]检测到飞信主窗口....\r\n");
    EXPECT_EQ(status.statusLineCount(), 1);
}

TEST_F(StatusDisplayTest, HoldsAtMost501LinesAndStartsAfreshWithThe502nd) {
    for (int i = 1; i <= 501; ++i) status.showStatus("line " + std::to_string(i), 0);
    EXPECT_EQ(view.statusBoxClears, 0);
    EXPECT_EQ(status.statusLineCount(), 501);
    EXPECT_EQ(std::count(view.statusBox.begin(), view.statusBox.end(), '\n'), 501);
    EXPECT_TRUE(view.statusBox.starts_with("[2010-5-6 14:03:22]line 1\r\n"));

    status.showStatus("line 502", 0);
    EXPECT_EQ(view.statusBoxClears, 1);
    EXPECT_EQ(view.statusBox, "[2010-5-6 14:03:22]line 502\r\n");
    EXPECT_EQ(status.statusLineCount(), 1);
}

TEST_F(StatusDisplayTest, AMessageWithLineBreaksCountsAsOneLine) {
    // Breaks inside a message are left as they are; only the \r\n appended after it counts as a
    // line.
    status.showStatus("first\r\nsecond\nthird", 0);
    EXPECT_EQ(view.statusBox, "[2010-5-6 14:03:22]first\r\nsecond\nthird\r\n");
    EXPECT_EQ(status.statusLineCount(), 1);
}

// Values 0 and 2 write nothing. In the log a space replaces the brackets, and advancing 5 seconds
// moves 14:03:22 to 14:03:27.
TEST_F(StatusDisplayTest, LogsOnlyWhenWritelogIsExactlyOne) {
    fs::create_directory(logFolder());
    status.showStatus("off", 0);
    status.showStatus("two", 2);
    EXPECT_FALSE(fs::exists(logFile()));

    status.showStatus("请设置淘宝账号！", 1);
    host.advance(std::chrono::seconds(5));
    status.showStatus("second", 1);
    EXPECT_EQ(logText(), "2010-5-6 14:03:22 请设置淘宝账号！\r\n2010-5-6 14:03:27 second\r\n");
    // All four calls reach the box, whatever their writelog value.
    EXPECT_EQ(view.statusLines.size(), 4u);
}

// No log folder exists here, so the first logged line must create it without showing any box.
TEST_F(StatusDisplayTest, TheFirstLogLineMakesTheLogFolder) {
    status.showStatus("first", 1);
    EXPECT_EQ(logText(), "2010-5-6 14:03:22 first\r\n");
    EXPECT_EQ(view.statusLines, std::vector<std::string>{"[2010-5-6 14:03:22]first"});
    EXPECT_TRUE(host.boxes.empty());
}

// A host that writes its files in another encoding gets every log line to convert.
class MarkingHost : public testing::FakeHost {
  public:
    // The whole log line, with its \r\n, passes through in one call, as the result "<...\r\n>"
    // shows.
    std::string fileText(std::string_view utf8) const override {
        return "<" + std::string(utf8) + ">";
    }
};

TEST_F(StatusDisplayTest, LogLinesGoThroughTheHostsFileEncoding) {
    MarkingHost marking;
    StatusDisplay display(marking, view);
    fs::create_directory(marking.programFolder() / "log");
    display.showStatus("x", 1);
    std::ifstream in(marking.programFolder() / "log" / "log.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<2010-5-6 14:03:22 x\r\n>");
}

// deleteLog returns nullopt both when it removes the file and when there is no file.
TEST_F(StatusDisplayTest, DeleteLogRemovesTheFileAndTheNextLineStartsANewOne) {
    fs::create_directory(logFolder());
    status.showStatus("old", 1);
    ASSERT_TRUE(fs::exists(logFile()));
    EXPECT_EQ(status.deleteLog(), std::nullopt);
    EXPECT_FALSE(fs::exists(logFile()));
    EXPECT_EQ(status.deleteLog(), std::nullopt);  // no file: nothing to do
    status.showStatus("清除日志信息成功！", 1);
    EXPECT_EQ(logText(), "2010-5-6 14:03:22 清除日志信息成功！\r\n");
    EXPECT_EQ(status.logFile(), logFile());
}

// The log never holds more than the file and one old one, each about the limit: a
// line that would pass it moves the file aside, replacing the old one.
TEST_F(StatusDisplayTest, TheLogRollsIntoOneOldFileAtItsLimit) {
    // The file is filled to kLogLimit minus one line, so the next line brings it exactly to
    // kLogLimit; only a line beyond that rolls the log.
    fs::create_directory(logFolder());
    const fs::path old = logFolder() / "log.old.txt";
    const std::string line = "2010-5-6 14:03:22 x\r\n";
    // Overwrites log.txt with size copies of c, building a file at a chosen size without logging
    // line by line.
    const auto fill = [this](std::uintmax_t size, char c) {
        std::ofstream(logFile(), std::ios::binary) << std::string(size, c);
    };
    fill(StatusDisplay::kLogLimit - line.size(), 'a');
    status.showStatus("x", 1);  // exactly at the limit: still one file
    EXPECT_EQ(fs::file_size(logFile()), StatusDisplay::kLogLimit);
    EXPECT_FALSE(fs::exists(old));

    // This line would pass the limit, so the full file becomes log.old.txt and log.txt starts over
    // with just this line.
    status.showStatus("x", 1);
    EXPECT_EQ(logText(), line);
    ASSERT_TRUE(fs::exists(old));
    EXPECT_EQ(fs::file_size(old), StatusDisplay::kLogLimit);

    // A second roll replaces the old file: it must then hold the 'b' fill, not the earlier 'a'
    // one.
    fill(StatusDisplay::kLogLimit, 'b');
    status.showStatus("y", 1);
    EXPECT_EQ(logText(), "2010-5-6 14:03:22 y\r\n");
    {
        // Closed again before the next roll: Windows moves no file that is open.
        std::ifstream in(old, std::ios::binary);
        const std::string kept{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(kept, std::string(StatusDisplay::kLogLimit, 'b'));
    }

    // A line longer than the limit still goes in whole, into a file of its own.
    const std::string longLine(StatusDisplay::kLogLimit + 10, 'z');
    // After the roll, a line longer than the limit is written whole rather than cut.
    status.showStatus(longLine, 1);
    EXPECT_EQ(logText(), "2010-5-6 14:03:22 " + longLine + "\r\n");

    // deleteLog clears both files, the current one and the old one.
    EXPECT_EQ(status.deleteLog(), std::nullopt);
    EXPECT_FALSE(fs::exists(logFile()));
    EXPECT_FALSE(fs::exists(old));
}

}  // namespace
}  // namespace pelmo::shell
