/*
 * Tests the main menu built on the main window. It covers the pull-down bar's captions and popup
 * positions, the log switch and log commands, the help and home-page links, dialogs kept to one
 * instance and their style, the about box and the version check. FakeHost records message boxes,
 * queued answers and opened URLs. A second ConfigStore on the same file reads and writes settings
 * the way an outside program would.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <memory>

#include "LocalHttpServer.h"
#include "platform/sim/SimDesktop.h"
#include "shell/Application.h"
#include "store/ConfigStore.h"
#include "support/FakeHost.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/dialogs/frmSet.h"
#include "ui/main/Form1.h"
#include "ui/menu/frm_Menu.h"
#include "ui/skin/Twips.h"
#include "ui/skin/ctrl_PullDownMenu.h"
#include "ui/skin/ctrl_SkinableForm.h"
#include "ui/version/VersionCheck.h"

namespace pelmo::ui {
namespace {

// Builds the file URL in the string form that the assertions compare with the host's recorded
// opened URLs.
std::string fileUrl(const std::filesystem::path& p) {
    return QUrl::fromLocalFile(QString::fromStdString(p.string())).toString().toStdString();
}

// The main window with the core started on an empty simulated desktop and the
// main menu built on it.
class MenuTest : public ::testing::Test {
  protected:
    // The form is attached before startUp so that the startup callback can apply the stored style
    // to it. The menu is built last, on the started application.
    MenuTest() {
        form.attach(&app, nullptr);
        app.startUp([this] { form.applyStoredStyle(); });
        menu = new frm_Menu(form, app, nullptr);
    }

    std::string statusBox() const { return form.statusBox()->toPlainText().toStdString(); }
    bool contains(const std::string& text, const std::string& part) const {
        return text.find(part) != std::string::npos;
    }

    testing::FakeHost host;
    sim::SimDesktop desktop;
    Form1 form;
    // Members are constructed in declaration order, so host, desktop and form exist before app
    // takes references to them.
    shell::Application app{host, desktop, form};
    frm_Menu* menu = nullptr;
    // The same store file, as the owner (or another program) reaches it.
    store::ConfigStore seed{host};
};

TEST_F(MenuTest, BarHasFourCaptionsWhosePopupsOpenBelowThem) {
    ctrl_PullDownMenu* bar = form.pullDownMenu();
    ASSERT_EQ(bar->itemCount(), 4);
    EXPECT_EQ(bar->itemCaption(2), "工具");
    // Offsets are in twips from the bar's left edge, and every popup opens 300 twips below the
    // bar's top. For example, item 3 opens at left + 1270.
    const int offsets[] = {90, 680, 1270, 1900};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(menu->popupPosition(n),
                  twipsPoint(bar->leftTwips() + offsets[n - 1], bar->topTwips() + 300, &form))
            << n;
    }
    // An index past the four items yields a null point.
    EXPECT_TRUE(menu->popupPosition(5).isNull());
    // Bar items are numbered from 1 and popups from 0, so clicking item 2 shows mnuTop(1).
    emit bar->itemClicked(2);
    EXPECT_TRUE(menu->mnuTop(1)->isVisible());
    EXPECT_FALSE(menu->mnuTop(0)->isVisible());
    menu->mnuTop(1)->close();
}

TEST_F(MenuTest, WriteLogToggledTwiceStoresBothValuesAndEndsAsItBegan) {
    // The starting state is read first, so the test holds whatever writelog was stored before.
    // Each trigger stores the new state as "1" or "0".
    const bool before = menu->mnuWriteLog->isChecked();
    menu->mnuWriteLog->trigger();
    EXPECT_EQ(seed.ReadConfig("taobao", "writelog"), before ? "0" : "1");
    EXPECT_EQ(menu->mnuWriteLog->isChecked(), !before);
    menu->mnuWriteLog->trigger();
    EXPECT_EQ(seed.ReadConfig("taobao", "writelog"), before ? "1" : "0");
    EXPECT_EQ(menu->mnuWriteLog->isChecked(), before);
}

TEST_F(MenuTest, ClearLogAsksFirstAndReportsEvenWithoutAFile) {
    const auto log = app.statusDisplay().logFile();
    std::filesystem::create_directories(log.parent_path());
    std::ofstream(log) << "kept\r\n";
    const std::string shown = statusBox();

    // A "no" answer to the confirmation keeps the file and adds nothing to the status box.
    host.queueAnswer(false);
    menu->mnuClearLog->trigger();
    EXPECT_EQ(host.boxes.back().text, "确信清空日志信息吗？");
    EXPECT_TRUE(std::filesystem::exists(log));
    EXPECT_EQ(statusBox(), shown);

    host.queueAnswer(true);
    menu->mnuClearLog->trigger();
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_TRUE(contains(statusBox(), "清除日志信息成功！"));

    // With no file left, a confirmed clear still reports success, so the message appears twice.
    host.queueAnswer(true);
    menu->mnuClearLog->trigger();  // no file now
    EXPECT_EQ(form.statusBox()->toPlainText().count(QStringLiteral("清除日志信息成功！")), 2);
}

TEST_F(MenuTest, ViewLogOpensTheLogFileWhenThereIsOne) {
    menu->mnuViewLog->trigger();
    EXPECT_TRUE(host.openedUrls.empty()) << "no log file: nothing to show";
    ASSERT_FALSE(host.boxes.empty());
    // rfind with position 0 checks that the box text starts with the message.
    EXPECT_EQ(host.boxes.back().text.rfind("暂无日志信息！", 0), 0u) << "and the owner is told";

    // With logging on, the next status line creates the log file, so the second view opens it.
    menu->mnuWriteLog->trigger();  // logging on: the next status line starts the file
    app.showstatus("logged");
    menu->mnuViewLog->trigger();
    ASSERT_EQ(host.openedUrls.size(), 1u);
    EXPECT_EQ(host.openedUrls.front(), fileUrl(app.statusDisplay().logFile()));
}

TEST_F(MenuTest, HelpOpensTheShippedPageAndHomePageTheMakersAddress) {
    menu->mnuHelpFiel->trigger();
    const auto page = host.programFolder() / "help.html";
    ASSERT_EQ(host.openedUrls, std::vector<std::string>{fileUrl(page)});
    std::ifstream in(page);
    const std::string html((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(contains(html, "Pelmo 帮助"));

    menu->mnuHomePage->trigger();
    EXPECT_EQ(host.openedUrls.back(), "http://www.pelmo.example/taobao.html");
    // An empty service address makes the home-page command open nothing, so the URL count stays at
    // 2.
    seed.WriteConfig("global", "serviceurl", "");
    menu->mnuHomePage->trigger();
    EXPECT_EQ(host.openedUrls.size(), 2u) << "no address: nothing is opened";
}

TEST_F(MenuTest, DialogsOpenOnceAndComeToTheFrontWhenOpenedAgain) {
    frmSet* first = menu->showSettings();
    first->txtTaobaoID->setText("typed, not saved");
    emit form.settingsRequested();  // the main window's "参数设置"
    EXPECT_EQ(menu->settingsDialog(), first);
    EXPECT_EQ(first->txtTaobaoID->text(), "typed, not saved") << "not filled again";
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Closing queues a deferred delete. Flushing it makes settingsDialog() return null, and
    // showSettings then builds a fresh dialog with empty fields.
    first->close();  // unloads it
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menu->settingsDialog(), nullptr);
    EXPECT_NE(menu->showSettings(), nullptr);
    EXPECT_EQ(menu->settingsDialog()->txtTaobaoID->text(), "");
}

TEST_F(MenuTest, DialogsTakeTheStyleCurrentWhenTheyLoad) {
    frmSet* before = menu->showSettings();
    // Only dialogs created after the style change load the new skin folder.
    form.applyStyle(3, true);
    frmAdSet* after = menu->showAdFilter();
    EXPECT_TRUE(after->caption()->skinPath().endsWith(QStringLiteral("Skins/Valentine")));
    EXPECT_TRUE(before->caption()->skinPath().endsWith(QStringLiteral("Skins/Titanium")))
        << "a dialog open before keeps its look";
}

TEST_F(MenuTest, AboutBoxIsModalWithVersionAndLinks) {
    frmAbout* about = menu->showAbout();
    EXPECT_EQ(about->lblVersion->text(), "Pelmo1.0.5");
    EXPECT_EQ(about->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(about->lblLink[0]->text(), "写信给作者：pelmo@pelmo.example");
    EXPECT_EQ(about->lblLink[1]->text(), "访问软件论坛:http://www.pelmo.example/bbs/");
    // Link 1 is not clicked, so exactly two URLs are recorded, in click order.
    QTest::mouseClick(about->lblLink[0], Qt::LeftButton);
    QTest::mouseClick(about->lblLink[2], Qt::LeftButton);
    EXPECT_EQ(host.openedUrls, (std::vector<std::string>{"mailto:pelmo@pelmo.example",
                                                         "http://www.pelmo.example/taobao.html"}));
    about->close();
}

TEST_F(MenuTest, LatestVersionReportsInTheStatusBox) {
    testing::LocalHttpServer server;
    server.respond(200, "<html><body>ver:1.0.6</body></html>");
    seed.WriteConfig("global", "serviceurl", server.baseUrl().toStdString());
    // The spy is attached before the trigger so the finish signal cannot be missed. The wait is
    // capped at 10 seconds.
    QSignalSpy done(&menu->versionCheck(), &VersionCheck::checkFinished);
    menu->mnuVer->trigger();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_TRUE(contains(statusBox(), "发现新版本1.0.6,请及时更新！"));

    // With no address the message appears without waiting, so it is checked at once.
    seed.WriteConfig("global", "serviceurl", "");
    menu->mnuVer->trigger();
    EXPECT_TRUE(contains(statusBox(), std::string(VersionCheck::kNoServiceMessage)));
}

}  // namespace
}  // namespace pelmo::ui
