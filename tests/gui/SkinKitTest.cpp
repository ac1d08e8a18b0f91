/*
 * Tests for the skinned controls on their own. The pull-down menu numbers its captions from 1,
 * lays them out left to right and reports a click by that number. The button is drawn hovered
 * before it emits mouseMoved, Refresh clears the hover, and a disabled button does not report
 * clicks. Dragging the form's caption bar moves its window.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "ui/skin/ctrl_PullDownMenu.h"
#include "ui/skin/ctrl_SkinableButton.h"
#include "ui/skin/ctrl_SkinableForm.h"

namespace pelmo::ui {
namespace {

class PullDownMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        menu_.resize(400, 22);
        // Four captions, numbered 1 to 4 in the order they are added.
        for (const char* caption : {"菜单", "工具", "风格", "帮助"}) menu_.AddItem(caption);
        menu_.show();
    }
    ctrl_PullDownMenu menu_;
};

TEST_F(PullDownMenuTest, ItemsAreNumberedFromOneLeftToRight) {
    EXPECT_EQ(menu_.itemCount(), 4);
    // AddItem returns the new item's number, here 5.
    EXPECT_EQ(menu_.AddItem("more"), 5);
    EXPECT_EQ(menu_.itemCaption(2), "工具");
    // Number 0 and numbers past the last item give an empty caption; itemRect gives an empty
    // rectangle for them.
    EXPECT_EQ(menu_.itemCaption(0), "");
    EXPECT_EQ(menu_.itemCaption(6), "");
    for (int n = 2; n <= 4; ++n) EXPECT_GT(menu_.itemRect(n).left(), menu_.itemRect(n - 1).left());
    EXPECT_TRUE(menu_.itemRect(9).isEmpty());
}

TEST_F(PullDownMenuTest, ClickingACaptionRaisesItsNumber) {
    QSignalSpy clicked(&menu_, &ctrl_PullDownMenu::itemClicked);
    QTest::mouseClick(&menu_, Qt::LeftButton, {}, menu_.itemRect(3).center());
    QTest::mouseClick(&menu_, Qt::LeftButton, {}, menu_.itemRect(1).center());
    // x = 395 in the 400 px wide menu lies right of every caption, so this click raises nothing
    // and the count stays at 2.
    QTest::mouseClick(&menu_, Qt::LeftButton, {}, QPoint(395, 10));  // beyond the captions
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked[0][0].toInt(), 3);
    EXPECT_EQ(clicked[1][0].toInt(), 1);
}

TEST(SkinableButtonTest, HoverLookIsDrawnBeforeTheMoveEventAndRefreshDropsIt) {
    QWidget window;
    auto* button = new ctrl_SkinableButton("OK", &window);
    button->setGeometry(10, 10, 80, 24);
    window.show();
    bool hoverAtSignal = false;
    // The slot samples hovered() while mouseMoved is being emitted, which proves the hover look is
    // set before the signal.
    QObject::connect(button, &ctrl_SkinableButton::mouseMoved,
                     [&] { hoverAtSignal = button->hovered(); });
    QTest::mouseMove(button, QPoint(20, 10));
    EXPECT_TRUE(hoverAtSignal);
    button->Refresh();
    EXPECT_FALSE(button->hovered());

    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    // Once disabled, the button's click adds nothing to the count.
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(SkinableFormTest, CaptionBarDragMovesTheWindow) {
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(300, 200);
    auto* caption = new ctrl_SkinableForm(&window);
    caption->LoadSkin(&window);
    window.move(100, 100);
    window.show();
    // The caption control covers the whole window after LoadSkin.
    EXPECT_EQ(caption->geometry(), window.rect());
    // Half the caption height keeps the press inside the caption bar.
    const QPoint at(60, caption->captionHeight() / 2);
    QTest::mousePress(caption, Qt::LeftButton, {}, at);
    QTest::mouseMove(caption, at + QPoint(-30, 15));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, at + QPoint(-30, 15));
    // The window starts at (100, 100) and is dragged by (-30, 15), so it ends at (70, 115).
    EXPECT_EQ(window.pos(), QPoint(70, 115));
}

}  // namespace
}  // namespace pelmo::ui
