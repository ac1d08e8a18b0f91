/*
 * Start-up tests. They cover the default style, size, position and labels from an empty store, the
 * four timers' intervals, and a stored style index read, applied and stored back. Stored settings
 * choose which frame shows and what it shows. A database that cannot be opened, or that cannot be
 * read, still leaves the main window up, with the trouble reported in the status box.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "GuiFixture.h"
#include "shell/Application.h"
#include "ui/main/Form1.h"
#include "ui/skin/Twips.h"
#include "ui/skin/ctrl_SkinableForm.h"

namespace pelmo::testing {
namespace {

class StartUpTest : public GuiFixture {};

TEST_F(StartUpTest, EmptyStoreStartsInTitaniumCentredAtDesignSize) {
    startProgram();
    ui::Form1& f = form();

    EXPECT_EQ(f.currentStyleName(), "Titanium");
    // An empty store gets the default style index written back as "0".
    EXPECT_EQ(stored("global", "newstyle2"), "0");
    EXPECT_TRUE(f.styleAction(0)->isChecked());
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(f.styleAction(i)->isChecked()) << i;

    EXPECT_EQ(f.label(0)->text(), "1.0.5");
    EXPECT_EQ(f.findChild<QLabel*>("Label5")->text(), "版本:");
    EXPECT_EQ(f.label(1)->text(), "");  // "Pelmo状态" is cleared at start-up
    EXPECT_EQ(f.skinForm()->caption(), "Pelmo");
    EXPECT_EQ(f.windowTitle(), "");

    EXPECT_TRUE(f.isVisible());
    // The window's size is its design size in twips, converted to pixels for this form's screen.
    EXPECT_EQ(f.width(), ui::twipsToPx(8200, &f));
    EXPECT_EQ(f.height(), ui::twipsToPx(7000, &f));
    const QRect screen = f.screen()->geometry();
    // A tolerance of one pixel allows for integer halving when the window is centred.
    EXPECT_LE(std::abs(f.geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(f.geometry().center().y() - screen.center().y()), 1);

    // Both missing settings are reported, in this order.
    const QStringList lines = statusLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith("]请设置淘宝账号！")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("]请设置绑定手机号码！")) << lines[1].toStdString();
    // Only frame 1 shows when nothing is stored.
    EXPECT_TRUE(f.frame(1)->isVisibleTo(&f));
    EXPECT_FALSE(f.frame(2)->isVisibleTo(&f));
    EXPECT_FALSE(f.frame(3)->isVisibleTo(&f));
}

TEST_F(StartUpTest, TimersRunAtTheirIntervals) {
    startProgram();
    // Intervals in milliseconds for timers 1 to 4.
    const int intervals[] = {5000, 10000, 500, 60000};
    for (int n = 1; n <= 4; ++n) {
        ASSERT_NE(controller_->timer(n), nullptr);
        EXPECT_TRUE(controller_->timer(n)->isActive()) << n;
        EXPECT_EQ(controller_->timer(n)->interval(), intervals[n - 1]) << n;
    }
    EXPECT_TRUE(app().startupPass());
}

// An index the styles do not have counts as missing: Titanium, stored as 0.
TEST_F(StartUpTest, StoredStyleIndexIsAppliedAndStoredBack) {
    struct Case {
        const char* stored;
        const char* style;
        const char* storedAfter;
        int checked;
    };
    // An index past the last style, a negative index or text that is not a number all give
    // Titanium, stored back as "0".
    const Case cases[] = {
        {"2", "BoilerRoom", "2", 2}, {"3", "Valentine", "3", 3},  {"7", "Titanium", "0", 0},
        {"-1", "Titanium", "0", 0},  {"abc", "Titanium", "0", 0},
    };
    for (const Case& c : cases) {
        // TearDown and then SetUp give each case a new folder and drop the previous program. On
        // the first case, this discards the folder the fixture made itself.
        TearDown();
        SetUp();
        storeBefore("global", "newstyle2", c.stored);
        startProgram();
        EXPECT_EQ(form().currentStyleName(), c.style) << c.stored;
        EXPECT_EQ(stored("global", "newstyle2"), c.storedAfter) << c.stored;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(form().styleAction(i)->isChecked(), i == c.checked) << c.stored << " " << i;
        }
    }
}

TEST_F(StartUpTest, StoredSettingsShowInTheChannelFrame) {
    storeBefore("taobao", "taobaoid", "shop1");
    storeBefore("taobao", "phonenumber", "13800000000");
    storeBefore("taobao", "smsplatform", "2");
    storeBefore("taobao", "qqLocal", "10001");
    storeBefore("taobao", "enabledogonstart", "0");
    startProgram();
    ui::Form1& f = form();
    // With these settings, frame 3 takes frame 1's place at the same position; label 19 shows the
    // shop account and label 20 shows the qqLocal value.
    EXPECT_FALSE(f.frame(1)->isVisibleTo(&f));
    EXPECT_TRUE(f.frame(3)->isVisibleTo(&f));
    EXPECT_EQ(f.frame(3)->pos(), f.frame(1)->pos());
    EXPECT_EQ(f.label(19)->text(), "shop1");
    EXPECT_EQ(f.label(20)->text(), "10001");
    EXPECT_EQ(f.label(1)->text(), "Pelmo已停止监视");
    EXPECT_TRUE(statusLines().filter("请设置").isEmpty());
}

// Start-up always reaches the main window; a store that cannot be opened is said
// in the status box, not in a box that holds everything.
TEST_F(StartUpTest, AStoreThatCannotBeOpenedStillGivesTheMainWindow) {
    // A directory in place of config.db cannot be opened as a database file. The status line
    // carries the error code and its text, and no modal box appears during start-up.
    std::filesystem::create_directories(folder_ / "db" / "config.db" / "x");
    startProgram();
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const QStringList lines = statusLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("配置库无法打开(14unable to open database file)"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("]请设置淘宝账号！"));
}

// The old file is kept under a new name; the owner is told in the status box at
// once and in one box once the window is up.
TEST_F(StartUpTest, AnUnreadableStoreIsKeptAsideAndSaidOnceTheWindowShows) {
    std::filesystem::create_directories(folder_ / "db");
    // A file whose content is not a database must be renamed aside with the ".unreadable-" prefix
    // shown here, and a fresh store is used in its place.
    std::ofstream(folder_ / "db" / "config.db", std::ios::binary) << "Standard Jet DB";
    startProgram();
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no box during start-up";
    EXPECT_TRUE(statusLines()[0].contains("已原样改名保存为db/config.db.unreadable-"));

    QString boxText;
    int boxes = 0;
    // The timer polls every 10 ms, clicks Ok on any modal box it finds and counts the boxes;
    // exactly one box is expected over the two-second wait.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxText = box->text();
            ++boxes;
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start(10);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(boxText.contains("db/config.db.unreadable-")) << boxText.toStdString();
    EXPECT_EQ(stored("global", "newstyle2"), "0") << "the fresh store takes writes";
}

}  // namespace
}  // namespace pelmo::testing
