/*
 * One program per folder. A second controller on the same folder fails to start and builds no
 * form, no application, no timers and no windows, and the first program is left untouched. A
 * different folder counts as another program, and once the first program has ended, a program can
 * start again in the same folder.
 */
#include <QApplication>

#include "GuiFixture.h"
#include "ui/main/Form1.h"
#include "ui/main/SystemTray.h"

namespace pelmo::testing {
namespace {

class SingleInstanceTest : public GuiFixture {};

TEST_F(SingleInstanceTest, SecondStartEndsAtOnceAndLeavesTheFirstUntouched) {
    startProgram();
    const auto windowsBefore = QApplication::topLevelWidgets().size();
    const QPoint firstPos = form().pos();

    sim::SimDesktop otherDesktop;
    // The second program gets its own desktop, so the folder is the only thing the two share.
    auto second = makeController(otherDesktop, folder_);
    EXPECT_FALSE(second->start());
    EXPECT_EQ(second->form(), nullptr);
    EXPECT_EQ(second->application(), nullptr);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(second->timer(n), nullptr);
    // The count of top-level widgets shows that the failed start left no window behind.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);

    EXPECT_TRUE(form().isVisible());
    EXPECT_EQ(form().pos(), firstPos);
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(controller_->timer(n)->isActive()) << n;
}

TEST_F(SingleInstanceTest, AnotherFolderIsAnotherProgram) {
    startProgram();
    const auto other = folder_.string() + "-other";
    std::filesystem::create_directories(other);
    // The other folder needs its own Skins link, as SetUp makes for folder_.
    std::filesystem::create_directory_symlink(PELMO_SKINS_DIR,
                                              std::filesystem::path(other) / "Skins");
    sim::SimDesktop otherDesktop;
    auto second = makeController(otherDesktop, other);
    EXPECT_TRUE(second->start());
    // The second program is destroyed before its folder is removed.
    second.reset();
    std::filesystem::remove_all(other);
}

TEST_F(SingleInstanceTest, TheProgramCanStartAgainOnceTheFirstHasEnded) {
    startProgram();
    // Destroying the controller ends the first program; startProgram then fails the test if the
    // new start is refused.
    controller_.reset();
    startProgram();
    EXPECT_NE(controller_->form(), nullptr);
}

}  // namespace
}  // namespace pelmo::testing
