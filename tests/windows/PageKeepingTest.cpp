// Chat pages kept between relay ticks: the page is read afresh, and no message is
// missed or read twice, when the client shows its page anew (a new document, a new
// pane window, a new container), when calls on the kept page fail, and when the
// client hangs.
#include <memory>
#include <string>
#include <vector>

#include "relay/MessageExtraction.h"
#include "relay/RelayTick.h"
#include "relay/ReplyIntake.h"
#include "support/ChatPageFixture.h"
#include "winaccess/PageAccess.h"

namespace pelmo::wintest {
namespace {

class PageKeepingTest : public ChatPageFixture {
  protected:
    void SetUp() override {
        ChatPageFixture::SetUp();
        openChat({"在吗", "有货吗"});
        if (HasFatalFailure()) return;
        relay::MonitoringStarted(relay);
        relay::RelayTick(relay, true);  // start-up: the page as it stands is seen
        ASSERT_EQ(record().lastMessage.msgText, "有货吗");
    }

    relay::ChatRecord& record() { return state.chatFor(chat(), host.now()); }
    void write(const std::string& text) { client->command({"customer", "买家甲", text}); }
    // Status lines that show a message of the customer since the last call.
    std::vector<std::string> shownSinceLast() {
        std::vector<std::string> shown;
        for (; seenStatus < status.size(); ++seenStatus) {
            const std::string& line = status[seenStatus];
            if (line.rfind("买家甲(", 0) == 0) shown.push_back(line.substr(line.find("说:") + 4));
        }
        return shown;
    }

    size_t seenStatus = 0;
};

TEST_F(PageKeepingTest, AKeptPageIsHandedOutAgainAndShowsWhatIsAddedLater) {
    const auto first = winaccess::GetHtmlDocument(desktop, chat().historyPane);
    const auto second = winaccess::GetHtmlDocument(desktop, chat().historyPane);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second) << "the page was fetched again although nothing changed";
    shownSinceLast();

    for (const char* text : {"三件", "包邮吗"}) {
        write(text);
        relay::RelayTick(relay, true);
        EXPECT_EQ(shownSinceLast(), std::vector<std::string>{text});
    }
    relay::RelayTick(relay, true);
    EXPECT_TRUE(shownSinceLast().empty()) << "a quiet tick showed a message again";
    EXPECT_EQ(record().pendingText, "三件包邮吗");
    EXPECT_EQ(winaccess::GetHtmlDocument(desktop, chat().historyPane), first);
}

TEST_F(PageKeepingTest, APageShownAnewIsReadAfreshWithoutMissingOrRepeatingAMessage) {
    // A new document in the same pane, a new pane window, a new container in the same
    // document: each time the conversation so far is drawn again with the same msgids.
    for (const char* how : {"reload", "newpane", "reshape"}) {
        SCOPED_TRACE(how);
        shownSinceLast();
        const std::string before = record().pendingText;
        client->command({how, "买家甲"});
        relay::RelayTick(relay, true);
        EXPECT_TRUE(shownSinceLast().empty()) << "the redrawn conversation was taken up again";
        const std::string text = std::string("到了吗-") + how;
        write(text);
        relay::RelayTick(relay, true);
        EXPECT_EQ(shownSinceLast(), std::vector<std::string>{text});
        // Anew, and the message lands right after the redraw.
        client->command({how, "买家甲"});
        write(text + "!");
        relay::RelayTick(relay, true);
        EXPECT_EQ(shownSinceLast(), std::vector<std::string>{text + "!"});
        EXPECT_EQ(record().pendingText, before + text + text + "!");
    }
    relay::RelayTick(relay, true);
    EXPECT_TRUE(shownSinceLast().empty());
}

TEST_F(PageKeepingTest, APageWhoseCallsFailIsFetchedAgain) {
    const auto kept = winaccess::GetHtmlDocument(desktop, chat().historyPane);
    ASSERT_NE(kept, nullptr);
    client->command({"disconnect", "买家甲"});
    EXPECT_EQ(kept->getElementById("content"), nullptr) << "the cut-off page still answered";
    write("还在吗");
    shownSinceLast();
    relay::RelayTick(relay, true);
    EXPECT_EQ(shownSinceLast(), std::vector<std::string>{"还在吗"});
    const auto fresh = winaccess::GetHtmlDocument(desktop, chat().historyPane);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, kept);
    EXPECT_NE(fresh->getElementById("content"), nullptr);
}

TEST_F(PageKeepingTest, AKeptPageOfAHungClientHoldsUsNoLongerThanAFetchWould) {
    ASSERT_NE(winaccess::GetHtmlDocument(desktop, chat().historyPane), nullptr);
    ASSERT_TRUE(client->hang(4000ms));
    const ULONGLONG start = GetTickCount64();
    relay::RelayTick(relay, true);
    EXPECT_LT(GetTickCount64() - start, 3500u) << "the tick waited for the hung client";
    // Once it answers again, the message written before the hang is read, once.
    write("等等");
    shownSinceLast();
    EXPECT_TRUE(waitUntil([&] {
        relay::RelayTick(relay, true);
        return !status.empty() && status.back().find("等等") != std::string::npos;
    }));
    relay::RelayTick(relay, true);
    EXPECT_EQ(shownSinceLast(), std::vector<std::string>{"等等"});
}

TEST_F(PageKeepingTest, AClosedChatLeavesNoPageBehind) {
    ASSERT_NE(winaccess::GetHtmlDocument(desktop, chat().historyPane), nullptr);
    const auto pane = chat().historyPane;
    client->command({"close", "买家甲"});
    EXPECT_EQ(winaccess::GetHtmlDocument(desktop, pane), nullptr);
    shownSinceLast();
    relay::RelayTick(relay, true);
    EXPECT_TRUE(shownSinceLast().empty());
}

}  // namespace
}  // namespace pelmo::wintest
