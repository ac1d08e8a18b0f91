/*
 * Drives the core and the playable simulated-desktop window together. Settings stored in the
 * config reach the simulated chat client, and a customer's message travels through the core to the
 * simulated phone while the phone's reply comes back into the chat. The core's timers are called
 * by hand in tick, and the desktop's clock moves only through advance and the host's waits.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>

#include "platform/sim/SimDesktop.h"
#include "shell/Application.h"
#include "shell/RecordingView.h"
#include "store/ConfigStore.h"
#include "support/FakeHost.h"
#include "ui/simwindow/SimDesktopWindow.h"
#include "ui/simwindow/SimPrograms.h"

namespace pelmo::ui {
namespace {

using namespace std::chrono_literals;

// Pelmo's core on the simulated desktop, with the playable window on the same
// desktop. The core's timers are fired by hand; waits move the desktop on.
class SimDesktopWindowTest : public ::testing::Test {
  protected:
    SimDesktopWindowTest() {
        // Host waits advance the simulated desktop instead of sleeping. The hook is set before
        // startUp so that any wait during start also moves the desktop.
        host.onWait = [this](std::chrono::milliseconds d) { desktop.advance(d); };
        app.startUp();
    }

    void store(const char* key, const char* value) {
        // Writes through a separate store on the same file. The core sees the value only after
        // InitConfig1 reloads it.
        store::ConfigStore(host).WriteConfig("taobao", key, value);
    }
    // One round of the core's timers, with the desktop moving on between them.
    void tick() {
        // One tick runs the watch, the relay and forward timers, then the relay timer again, with
        // 500 ms of desktop time between steps, for 1.5 s in all. It ends with a refresh so the
        // window's widgets show the desktop's state.
        app.onWatchTimer();
        desktop.advance(500ms);
        app.onRelayTimer();
        app.onForwardTimer();
        desktop.advance(500ms);
        app.onRelayTimer();
        desktop.advance(500ms);
        window.refresh();
    }
    QString transcript() const { return window.transcript->toPlainText(); }
    QStringList phoneTexts() const {
        QStringList texts;
        for (int i = 0; i < window.phoneTexts->count(); ++i)
            texts << window.phoneTexts->item(i)->text();
        return texts;
    }

    testing::FakeHost host;
    sim::SimDesktop desktop;
    sim::Phone phone;
    shell::RecordingView view;
    shell::Application app{host, desktop, view};
    SimPrograms programs{desktop, phone};
    // Settings are fetched through a callback, so each refresh uses the core's current settings.
    SimDesktopWindow window{programs, [this] { return &app.settings(); }};
};

TEST_F(SimDesktopWindowTest, ChatClientFollowsTheAccountOfTheSettings) {
    EXPECT_FALSE(programs.clientLoggedIn());
    EXPECT_TRUE(window.clientState->text().contains(QStringLiteral("参数设置")));

    store("taobaoid", "shop1");
    app.InitConfig1();
    window.refresh();
    EXPECT_EQ(programs.clientAccount(), "shop1");

    store("taobaoid", "shop2");
    app.InitConfig1();
    window.refresh();
    EXPECT_EQ(programs.clientAccount(), "shop2");

    // Switching the client off logs it out and disables opening a chat.
    window.clientSwitch->setChecked(false);
    EXPECT_FALSE(programs.clientLoggedIn());
    EXPECT_FALSE(window.openChat->isEnabled());
}

TEST_F(SimDesktopWindowTest, CustomerTextReachesThePhoneAndTheReplyComesBack) {
    store("taobaoid", "shop1");
    store("phonenumber", "13912345678");
    store("enabledogonstart", "1");
    app.InitConfig1();
    window.refresh();
    // Monitoring starts here because enabledogonstart was stored as 1 before InitConfig1 loaded
    // it.
    app.InitConfig2();  // monitoring on

    window.customerName->setText("tb-buyer");
    QTest::mouseClick(window.openChat, Qt::LeftButton);
    ASSERT_EQ(window.chatList->count(), 1);
    tick();  // the watch pass finds the chat
    window.customerText->setText(QStringLiteral("在吗？这件有货吗"));
    QTest::keyClick(window.customerText, Qt::Key_Return);
    EXPECT_TRUE(transcript().contains(QStringLiteral("在吗？这件有货吗")));

    // The loops are bounded, so a failure ends after a fixed number of ticks instead of hanging.
    for (int i = 0; i < 6 && phone.received().empty(); ++i) tick();
    ASSERT_FALSE(phone.received().empty());
    EXPECT_TRUE(phoneTexts().join('\n').contains(QStringLiteral("在吗？这件有货吗")));

    window.phoneReply->setText(QStringLiteral("0#有货，今天发"));
    QTest::mouseClick(window.replySms, Qt::LeftButton);
    for (int i = 0; i < 4 && !transcript().contains(QStringLiteral("有货，今天发")); ++i) tick();
    EXPECT_TRUE(transcript().contains(QStringLiteral("有货，今天发")));
}

}  // namespace
}  // namespace pelmo::ui
