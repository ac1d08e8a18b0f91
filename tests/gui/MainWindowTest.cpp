/*
 * Tests for the started main window, with a shop account and a bound phone stored. They cover
 * monitoring switched on and off from the button and from the tray action, and which labels each
 * MainView call fills. They also check that the status box appends, scrolls and empties itself,
 * and how the exit question, the tray icon, mouse actions on the background and the settings
 * button behave.
 */
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <functional>
#include <map>

#include "GuiFixture.h"
#include "shell/Application.h"
#include "ui/main/Form1.h"
#include "ui/main/SystemTray.h"
#include "ui/skin/ctrl_SkinableButton.h"
#include "ui/skin/ctrl_SkinableForm.h"

namespace pelmo::testing {
namespace {

// Both settings are stored before start-up, so the program starts with them present.
class MainWindowTest : public GuiFixture {
  protected:
    void SetUp() override {
        GuiFixture::SetUp();
        storeBefore("taobao", "taobaoid", "shop1");
        storeBefore("taobao", "phonenumber", "13800000000");
        startProgram();
    }
    void click(const char* button) { QTest::mouseClick(form().button(button), Qt::LeftButton); }
};

// The program starts with monitoring at 0, the first click sets it to 1 and the second click sets
// it back to 0. The status line is read at size()-2 because the last split element is the empty
// line. The button's caption after stopping differs from its caption at start-up, and this test
// pins both.
TEST_F(MainWindowTest, Command3SwitchesMonitoringOnAndOff) {
    ui::Form1& f = form();
    EXPECT_EQ(f.button("Command3")->caption(), "启动Pelmo监视");
    EXPECT_EQ(f.trayDog()->text(), "启用Pelmo监视");

    click("Command3");
    EXPECT_EQ(app().monitoring(), 1);
    EXPECT_EQ(f.button("Command3")->caption(), "停止Pelmo监视");
    EXPECT_EQ(f.trayDog()->text(), "停止Pelmo监视");
    EXPECT_TRUE(f.trayDog()->isChecked());
    EXPECT_EQ(f.label(1)->text(), "Pelmo已启动监视");
    EXPECT_TRUE(statusLines().at(statusLines().size() - 2).endsWith("]Pelmo已启动监视......"));

    click("Command3");
    EXPECT_EQ(app().monitoring(), 0);
    EXPECT_EQ(f.button("Command3")->caption(), "启用Pelmo监视");
    EXPECT_EQ(f.trayDog()->text(), "启用Pelmo监视");
    EXPECT_FALSE(f.trayDog()->isChecked());
    EXPECT_EQ(f.label(1)->text(), "Pelmo已停止监视");
    EXPECT_TRUE(statusLines().at(statusLines().size() - 2).endsWith("]Pelmo已停止监视......"));
}

// The form alone knows which of its labels shows what.
TEST_F(MainWindowTest, EachShownValueLandsInItsLabels) {
    using Shown = std::map<int, QString>;  // label index -> text
    // A case pairs one MainView call with the labels it must fill; every other value label must
    // stay empty.
    struct Case {
        std::function<void(shell::MainView&)> show;
        Shown shown;
    } cases[] = {
        {[](shell::MainView& v) { v.showVersion("a"); }, {{0, "a"}}},
        {[](shell::MainView& v) { v.showMonitoringState("a"); }, {{1, "a"}}},
        {[](shell::MainView& v) { v.showShopAccount("a"); }, {{3, "a"}, {16, "a"}, {19, "a"}}},
        {[](shell::MainView& v) { v.showBoundPhone("a"); }, {{4, "a"}}},
        {[](shell::MainView& v) { v.showSmsLeft("a"); }, {{9, "a"}}},
        {[](shell::MainView& v) { v.showClientState("a"); }, {{7, "a"}}},
        {[](shell::MainView& v) { v.showFetionAccounts("a", "b"); }, {{15, "a"}, {10, "b"}}},
        {[](shell::MainView& v) { v.showFetionState("a"); }, {{12, "a"}}},
        {[](shell::MainView& v) { v.showQqAccounts("a", "b"); }, {{20, "a"}, {25, "b"}}},
    };
    // These are all the labels any case writes, plus 23, which no case writes, so a stray write to
    // label 23 is also caught.
    const int valueLabels[] = {0, 1, 3, 4, 7, 9, 10, 12, 15, 16, 19, 20, 23, 25};
    ui::Form1& f = form();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The labels are cleared before each case so that text left from the previous case cannot
        // pass or fail this one.
        for (int n : valueLabels) f.label(n)->clear();
        // Form1 is passed to the call as its shell::MainView.
        cases[i].show(f);
        for (int n : valueLabels) {
            const auto it = cases[i].shown.find(n);
            // A label missing from the case's map must be empty.
            EXPECT_EQ(f.label(n)->text(), it == cases[i].shown.end() ? QString() : it->second)
                << "case " << i << ", Label(" << n << ")";
        }
    }
}

// Each trigger flips monitoring and the action's checked state, as the Command3 button does.
TEST_F(MainWindowTest, TrayDogTogglesLikeCommand3) {
    form().trayDog()->trigger();
    EXPECT_EQ(app().monitoring(), 1);
    EXPECT_TRUE(form().trayDog()->isChecked());
    EXPECT_EQ(form().button("Command3")->caption(), "停止Pelmo监视");
    form().trayDog()->trigger();
    EXPECT_EQ(app().monitoring(), 0);
    EXPECT_FALSE(form().trayDog()->isChecked());
}

TEST_F(MainWindowTest, StatusBoxKeepsTypedTextAndShowsTheNewestLine) {
    QPlainTextEdit* box = form().statusBox();
    EXPECT_FALSE(box->isReadOnly());
    EXPECT_EQ(box->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Text typed at the end must be kept: the next status entry is appended right after it, with
    // no newline in between, which is why "typed by the owner[" is expected.
    box->moveCursor(QTextCursor::End);
    box->insertPlainText("typed by the owner");
    // The CRLF inside the message appears in the box as one newline.
    app().showstatus("两行\r\n消息");
    // Sixty more lines make the box tall enough to scroll, so the check on the scroll bar's
    // maximum means something.
    for (int i = 0; i < 60; ++i) app().showstatus("第" + std::to_string(i) + "行");

    const QString text = box->toPlainText();
    EXPECT_TRUE(text.contains("typed by the owner["));
    EXPECT_TRUE(text.contains("]两行\n消息\n"));
    EXPECT_EQ(box->textCursor().position(), text.size());
    EXPECT_EQ(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
}

// before counts the lines start-up already wrote, so the loop brings the box to exactly 501 lines.
TEST_F(MainWindowTest, StatusBoxIsEmptiedAfter501Lines) {
    const int before = app().statusDisplay().statusLineCount();
    for (int i = before; i < 501; ++i) app().showstatus("x");
    EXPECT_EQ(statusLines().size(), 502);  // 501 lines and the empty one after them
    app().showstatus("the 502nd");
    // The 502nd line empties the box first, which leaves that line plus the trailing empty
    // element.
    ASSERT_EQ(statusLines().size(), 2);
    EXPECT_TRUE(statusLines()[0].endsWith("]the 502nd"));
}

TEST_F(MainWindowTest, ExitAnsweredNoChangesNothing) {
    form().trayDog()->trigger();  // monitoring on
    QSignalSpy unloaded(&form(), &ui::Form1::unloaded);
    // The No answer must be armed before ExitApp, because the question blocks inside ExitApp.
    answerNextBox(QMessageBox::No);
    // Answering No returns false and changes nothing: there is no unloaded signal, the window
    // stays visible, monitoring stays at 1 and all four timers keep running. No totaltime value is
    // written, which stored reports as "".
    EXPECT_FALSE(form().ExitApp());
    EXPECT_EQ(unloaded.count(), 0);
    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(app().monitoring(), 1);
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(controller_->timer(n)->isActive()) << n;
    EXPECT_EQ(stored("taobao", "totaltime"), "");
}

// Answering Yes to the tray's exit emits finished exactly once, hides the window and stores
// totaltime as "0".
TEST_F(MainWindowTest, ExitAnsweredYesSavesCountersAndUnloads) {
    QSignalSpy finished(controller_.get(), &ui::AppController::finished);
    answerNextBox(QMessageBox::Yes);
    form().trayExit()->trigger();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(stored("taobao", "totaltime"), "0");
}

TEST_F(MainWindowTest, CaptionCloseBoxHidesTheWindowAndTheTrayBringsItBack) {
    form().trayDog()->trigger();
    // The close box only hides the window: monitoring and timer 1 keep running.
    form().skinForm()->findChild<QAbstractButton*>("captionClose")->click();
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(app().monitoring(), 1);
    EXPECT_TRUE(controller_->timer(1)->isActive());

    // What the icon reports: a left click toggles, other mouse actions do nothing.
    QSystemTrayIcon* icon = form().systemTray()->icon();
    EXPECT_EQ(icon->toolTip(), "Pelmo-淘宝旺旺伙伴");
    EXPECT_EQ(icon->contextMenu(), form().trayMenu());
    // A double click or a middle click leaves the window hidden; only Trigger flips it between
    // shown and hidden.
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    emit icon->activated(QSystemTrayIcon::MiddleClick);
    EXPECT_FALSE(form().isVisible());
    emit icon->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(form().isVisible());
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(form().isVisible());
    emit icon->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(form().isVisible());
}

TEST_F(MainWindowTest, TrayBringsAMinimisedWindowBackRestored) {
    // A window that was minimised and then hidden comes back visible and no longer minimised.
    form().showMinimized();
    form().hide();
    emit form().systemTray()->icon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(form().isMinimized());
}

TEST_F(MainWindowTest, CaptionCloseBoxClosesAnyOtherWindow) {
    QWidget other(nullptr, Qt::Window | Qt::FramelessWindowHint);
    auto* caption = new ui::ctrl_SkinableForm(&other);
    caption->LoadSkin(&other);
    other.show();
    // On a window that is not the main form, the close box hides that window.
    caption->clickClose();
    EXPECT_FALSE(other.isVisible());
}

TEST_F(MainWindowTest, RightClickOnTheBackgroundOpensTheTrayMenuAtThePointer) {
    ui::Form1& f = form();
    // The point 20 px in and 8 px above the bottom edge is taken to be bare background.
    const QPoint at(20, f.height() - 8);  // bare background near the bottom edge
    QTest::mouseClick(&f, Qt::RightButton, {}, at);
    QMenu* menu = f.trayMenu();
    EXPECT_TRUE(menu->isVisible());
    // The menu opens at the click point in screen coordinates.
    EXPECT_EQ(menu->pos(), f.mapToGlobal(at));
    menu->close();
}

TEST_F(MainWindowTest, LeftDragOnTheBackgroundMovesTheWindow) {
    ui::Form1& f = form();
    const QPoint start = f.pos();
    QWidget* background = f.skinForm();
    const QPoint at(20, f.height() - 8);
    // A drag of (40, 25) on the background moves the window by the same offset.
    QTest::mousePress(background, Qt::LeftButton, {}, at);
    QTest::mouseMove(background, at + QPoint(40, 25));
    QTest::mouseRelease(background, Qt::LeftButton, {}, at + QPoint(40, 25));
    EXPECT_EQ(f.pos(), start + QPoint(40, 25));
}

TEST_F(MainWindowTest, PointerOverTheBackgroundDropsButtonHover) {
    ui::ctrl_SkinableButton* b = form().button("cmdSet");
    QSignalSpy moved(b, &ui::ctrl_SkinableButton::mouseMoved);
    // Hover is set while the pointer is over the button, and moving over the background clears it.
    QTest::mouseMove(b, QPoint(5, 5));
    EXPECT_TRUE(b->hovered());
    EXPECT_GE(moved.count(), 1);
    QTest::mouseMove(form().skinForm(), QPoint(20, form().height() - 8));
    EXPECT_FALSE(b->hovered());
}

TEST_F(MainWindowTest, SettingsButtonAsksForTheSettingsDialog) {
    QSignalSpy requested(&form(), &ui::Form1::settingsRequested);
    // The button only emits settingsRequested once; the dialog itself is not opened here.
    click("cmdSet");
    EXPECT_EQ(requested.count(), 1);
}

}  // namespace
}  // namespace pelmo::testing
