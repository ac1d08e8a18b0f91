#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PageMarkup.h"
#include "RelayFixture.h"
#include "relay/MessageExtraction.h"

namespace pelmo::relay {
namespace {

using namespace std::chrono_literals;

using test::chatPageMarkup;
using test::messageMarkup;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::StartsWith;

class ChatExtractionTest : public test::RelayFixture {
  protected:
    void SetUp() override {
        client.login({});
        openChats({"buyer1"});
    }
    void showChatPage(const std::string& content) {
        showPage(chat(0).historyPane, chatPageMarkup(content));
    }
};

TEST_F(ChatExtractionTest, EveryMessageOfATickIsTakenUpOnceOldestFirst) {
    client.customerSays("buyer1", "0");
    relayTick();
    takeStatus();
    client.customerSays("buyer1", "A");
    client.customerSays("buyer1", "B");
    relayTick();
    EXPECT_THAT(takeStatus(), ElementsAre(AllOf(StartsWith("buyer1(2010-5-6 "), EndsWith(")说:A")),
                                          EndsWith(")说:B")));
    EXPECT_EQ(record(0).pendingText, "0AB");
    EXPECT_EQ(counters.total.customerMsg, 3);
    EXPECT_EQ(counters.today.customerMsg, 3);
    EXPECT_EQ(record(0).lastMessage.msgText, "B");

    relayTick();  // the same newest message again: nothing
    EXPECT_THAT(takeStatus(), IsEmpty());
    EXPECT_EQ(record(0).pendingText, "0AB");
    EXPECT_EQ(counters.total.customerMsg, 3);
}

TEST_F(ChatExtractionTest, AWindowFoundLaterGivesEveryMessageWrittenBeforeItWasFound) {
    client.customerSays("buyer2", "1");
    client.customerSays("buyer2", "2");
    client.customerSays("buyer2", "3");
    watchPass();
    takeStatus();
    relayTick();
    EXPECT_THAT(takeStatus(), ElementsAre(EndsWith(")说:1"), EndsWith(")说:2"), EndsWith(")说:3")));
    EXPECT_EQ(record(1).pendingText, "123");
    EXPECT_EQ(counters.total.customerMsg, 3);
}

TEST_F(ChatExtractionTest, AWindowOpenAsMonitoringStartsGivesItsNewestMessageOnly) {
    client.customerSays("buyer2", "old");
    client.customerSays("buyer2", "new");
    watchPass();
    MonitoringStarted(ctx);
    takeStatus();
    relayTick();
    EXPECT_THAT(takeStatus(), ElementsAre(EndsWith(")说:new")));
    EXPECT_EQ(record(1).pendingText, "new");
    EXPECT_EQ(counters.total.customerMsg, 1);
}

TEST_F(ChatExtractionTest, HistoryClearlyOlderThanTheWindowIsNotTakenUp) {
    // The page shows recent history from before the window opened (the clock is
    // 14:03:22): more than ten minutes earlier is history, a few seconds is a burst.
    client.openChat("buyer2");
    watchPass();
    showPage(chat(1).historyPane,
             chatPageMarkup(messageMarkup("buyer2", "(09:12:00)", "morning", "h1") +
                            messageMarkup("buyer2", "(13:52:00)", "eleven minutes", "h2") +
                            messageMarkup("buyer2", "(13:54:00)", "nine minutes", "h3") +
                            messageMarkup("buyer2", "(14:03:20)", "just now", "h4")));
    takeStatus();
    relayTick();
    EXPECT_THAT(takeStatus(), ElementsAre(EndsWith(")说:nine minutes"), EndsWith(")说:just now")));
    EXPECT_EQ(record(1).pendingText, "nine minutesjust now");

    // All of it history: nothing, and nothing again.
    client.openChat("buyer3");
    watchPass();
    showPage(chat(2).historyPane,
             chatPageMarkup(messageMarkup("buyer3", "(20:00:00)", "last night", "y1")));
    takeStatus();
    relayTick();
    relayTick();
    EXPECT_THAT(takeStatus(), IsEmpty());
    EXPECT_EQ(record(2).lastMessage.msgId, "y1");
}

// A page shown anew (its ids changed and the last message taken is not on it) gives
// what came after that message by the clock, not the conversation again.
TEST_F(ChatExtractionTest, ALastSeenMessageGoneFromThePageGivesWhatCameAfterItByTheClock) {
    showChatPage(messageMarkup("buyer1", "(14:00)", "seen", "m1"));
    relayTick();
    showChatPage(messageMarkup("buyer1", "(13:58)", "older", "n0") +
                 messageMarkup("buyer1", "(14:00)", "x", "n1") +
                 messageMarkup("buyer1", "(14:01)", "y", "n2") +
                 messageMarkup("buyer1", "(14:02)", "z", "n3"));
    takeStatus();
    relayTick();
    // x shares the clock of the one seen but is not it: it came after it too.
    EXPECT_THAT(takeStatus(),
                ElementsAre("buyer1(2010-5-6 14:00)说:x", "buyer1(2010-5-6 14:01)说:y",
                            "buyer1(2010-5-6 14:02)说:z"));
    EXPECT_EQ(record(0).pendingText, "seenxyz");
}

// Messages of one clock second told apart by their text and order: a page that no
// longer holds the last one taken (a chat closed and opened again within the second)
// passes over those taken with that second, in their order, and gives the rest.
struct SameSecondCase {
    const char* what;
    std::vector<std::vector<std::string>> before;  // sender, clock, text
    std::vector<std::vector<std::string>> after;
    std::string taken;  // the texts taken up from the second page
};

void PrintTo(const SameSecondCase& c, std::ostream* os) { *os << c.what; }

class SameSecondTest : public ChatExtractionTest,
                       public ::testing::WithParamInterface<SameSecondCase> {
  protected:
    std::string page(const std::vector<std::vector<std::string>>& messages, const char* ids) {
        std::string out;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            out += messageMarkup(messages[i][0], "(" + messages[i][1] + ")", messages[i][2],
                                 ids + std::to_string(i));
        }
        return out;
    }
};

TEST_P(SameSecondTest, TakesWhatCameAfterTheLastOneTakenOnce) {
    showChatPage(page(GetParam().before, "m"));
    relayTick();
    const std::string pending = record(0).pendingText;
    for (int read = 0; read < 2; ++read) {  // read again: nothing replays
        showChatPage(page(GetParam().after, "n"));
        relayTick();
    }
    EXPECT_EQ(record(0).pendingText, pending + GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameSecondTest,
    ::testing::Values(SameSecondCase{"a new text in the second",
                                     {{"buyer1", "14:00:05", "a"}},
                                     {{"buyer1", "14:00:05", "b"}},
                                     "b"},
                      SameSecondCase{"the same page reloaded",
                                     {{"buyer1", "14:00:05", "a"}},
                                     {{"buyer1", "14:00:05", "a"}},
                                     ""},
                      SameSecondCase{"the second's earlier ones shown again",
                                     {{"buyer1", "14:00:05", "x"}, {"buyer1", "14:00:05", "y"}},
                                     {{"buyer1", "14:00:05", "x"}, {"buyer1", "14:00:05", "z"}},
                                     "z"},
                      SameSecondCase{"a text taken before, written again after a new one",
                                     {{"buyer1", "14:00:05", "x"}, {"buyer1", "14:00:05", "y"}},
                                     {{"buyer1", "14:00:05", "z"}, {"buyer1", "14:00:05", "x"}},
                                     "zx"},
                      SameSecondCase{"the shop's own line of the second is no customer's",
                                     {{"buyer1", "14:00:05", "x"}, {"shop1", "14:00:05", "ok"}},
                                     {{"buyer1", "14:00:05", "x"}, {"buyer1", "14:00:05", "ok"}},
                                     "ok"},
                      SameSecondCase{"older clocks stay history, later ones come",
                                     {{"buyer1", "14:00:04", "a"}, {"buyer1", "14:00:05", "b"}},
                                     {{"buyer1", "14:00:03", "o"},
                                      {"buyer1", "14:00:05", "c"},
                                      {"buyer1", "14:00:06", "d"}},
                                     "cd"}));

// The customer writes on as the owner closes the chat: the window opens again with
// the new message within the clock second of the last one read.
TEST_F(ChatExtractionTest, AChatReopenedWithinTheSecondGivesItsNewMessage) {
    desktop.advance(500ms);  // to the start of a second
    client.customerSays("buyer1", "first");
    relayTick();
    client.closeChat("buyer1");
    client.customerSays("buyer1", "second");
    watchPass();
    relayTick();
    relayTick();
    std::vector<std::string> lines = takeStatus();
    std::erase_if(lines, [](const std::string& l) { return l.find(")说:") == std::string::npos; });
    ASSERT_EQ(lines.size(), 2u);
    // Both within one clock second, or this shows nothing.
    ASSERT_EQ(lines[0].substr(0, lines[0].find(')')), lines[1].substr(0, lines[1].find(')')));
    EXPECT_EQ(record(0).pendingText, "firstsecond");
}

// Shown anew with the same messages under new ids, the page lines up by sender,
// clock and text: nothing is taken twice.
TEST_F(ChatExtractionTest, APageShownAnewWithNewIdsLinesUpByItsMessages) {
    showChatPage(messageMarkup("buyer1", "(14:00)", "a", "m1") +
                 messageMarkup("buyer1", "(14:01)", "b", "m2"));
    relayTick();
    takeStatus();
    for (const std::string& after :
         {std::string(), messageMarkup("buyer1", "(14:01)", "c", "n3")}) {
        showChatPage(messageMarkup("buyer1", "(14:00)", "a", "n1") +
                     messageMarkup("buyer1", "(14:01)", "b", "n2") + after);
        relayTick();
    }
    EXPECT_THAT(takeStatus(), ElementsAre("buyer1(2010-5-6 14:01)说:c"));
    EXPECT_EQ(record(0).pendingText, "abc");
}

TEST_F(ChatExtractionTest, FirstTickAfterStartUpQueuesNothingOfTheWindowsOpenAtStart) {
    client.customerSays("buyer3", "before start");
    watchPass();
    MonitoringStarted(ctx);
    startupPass = true;
    // A chat that opened between the start and the first tick is new: it goes out.
    client.customerSays("buyer2", "since start");
    watchPass();
    takeStatus();
    relayTick();
    EXPECT_FALSE(startupPass);
    EXPECT_THAT(takeStatus(),
                ElementsAre(EndsWith(")说:before start"), EndsWith(")说:since start")));
    EXPECT_EQ(counters.total.customerMsg, 2);
    EXPECT_EQ(record(1).customerName, "buyer3");
    EXPECT_EQ(record(1).pendingText, "");
    EXPECT_EQ(record(2).pendingText, "since start");

    client.customerSays("buyer3", "after");
    relayTick();
    EXPECT_EQ(record(1).pendingText, "after");
}

// A window whose page was read empty has nothing old on it: as monitoring starts, a
// burst written there goes out whole, not only its newest message.
TEST_F(ChatExtractionTest, AWindowSeenEmptyGivesABurstWhole) {
    for (const bool readBeforeTheStart : {true, false}) {
        const std::string customer = readBeforeTheStart ? "buyer1" : "buyer4";
        if (!readBeforeTheStart) {
            client.openChat(customer);
            watchPass();
        }
        const std::size_t index = readBeforeTheStart ? 0 : 1;
        MonitoringStarted(ctx);
        startupPass = true;
        relayTick();  // the window empty at start
        for (const char* text : {"1", "2", "3"}) client.customerSays(customer, text);
        relayTick();
        EXPECT_EQ(record(index).pendingText, "123") << customer;
    }
}

// The first message of a window seen empty counts however long after the window
// opened it comes.
TEST_F(ChatExtractionTest, AFirstMessageLongAfterAnEmptyWindowOpenedIsTakenUp) {
    client.openChat("buyer2");
    watchPass();
    relayTick();
    host.advance(25min);
    desktop.advance(25min);
    client.customerSays("buyer2", "late first");
    relayTick();
    EXPECT_EQ(record(1).pendingText, "late first");
}

TEST_F(ChatExtractionTest, OwnersOwnMessageIsShownAndRecordedButNeitherCountedNorFiltered) {
    settings.filterlongad = 1;
    settings.longadlength = 5;
    client.customerSays("buyer1", "hi");
    relayTick();
    client.ownerSays("buyer1", "a long answer from the owner");
    relayTick();
    EXPECT_THAT(takeStatus(),
                ElementsAre(EndsWith(")说:hi"), "shop1(" + record(0).lastMessage.sentAt +
                                                    ")说:a long answer from the owner"));
    EXPECT_EQ(record(0).lastMessage.sender, "shop1");
    EXPECT_EQ(counters.total.customerMsg, 1);
    EXPECT_EQ(counters.total.filteredAd, 0);
    EXPECT_EQ(record(0).pendingText, "hi");
}

TEST_F(ChatExtractionTest, AFilterHitDropsThatMessageOnly) {
    settings.filterlongad = 1;
    settings.longadlength = 100;
    settings.filterofflinemsg = 1;
    client.customerSays("buyer1", "first");
    relayTick();
    client.customerSays("buyer1", std::string(100, 'a'));  // exactly the limit: passes
    relayTick();
    client.customerSays("buyer1", std::string(101, 'b'));  // one over: filtered
    relayTick();
    client.customerSays("buyer1", "offline text", /*offline=*/true);
    relayTick();
    client.customerSays("buyer1", "last");
    relayTick();
    EXPECT_EQ(record(0).pendingText, "first" + std::string(100, 'a') + "last");
    EXPECT_EQ(counters.total.customerMsg, 5);
    EXPECT_EQ(counters.total.filteredAd, 2);
    EXPECT_EQ(counters.curmonth.filteredAd, 2);
    auto lines = takeStatus();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "上条消息超过设定长度，疑似广告，过滤掉！"),
              1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "上条消息为离线消息，疑似广告，过滤掉！"), 1);
}

TEST_F(ChatExtractionTest, AMessageCaughtByBothFiltersCountsTwice) {
    settings.filterlongad = 1;
    settings.longadlength = 3;
    settings.filterofflinemsg = 1;
    client.customerSays("buyer1", "too long and offline", true);
    relayTick();
    EXPECT_THAT(takeStatus(), ElementsAre(EndsWith(")说:too long and offline"),
                                          "上条消息为离线消息，疑似广告，过滤掉！",
                                          "上条消息超过设定长度，疑似广告，过滤掉！"));
    EXPECT_EQ(counters.total.customerMsg, 1);
    EXPECT_EQ(counters.total.filteredAd, 2);
    EXPECT_EQ(record(0).pendingText, "");
}

TEST_F(ChatExtractionTest, SenderMatchesTheCustomerInAnyLetterCaseAndWhiteSpace) {
    showChatPage(messageMarkup("BUYER1", "(14:03:22)", "upper", "u1"));
    relayTick();
    EXPECT_EQ(record(0).pendingText, "upper");
    EXPECT_EQ(counters.total.customerMsg, 1);

    // The page collapses the runs of white space the title keeps.
    client.openChat(" odd \t name ");
    watchPass();
    showPage(chat(1).historyPane,
             chatPageMarkup(messageMarkup("odd name", "(14:03:22)", "spaced", "s1")));
    relayTick();
    EXPECT_EQ(record(1).pendingText, "spaced");
    EXPECT_EQ(counters.total.customerMsg, 2);
}

// A title reads a character the code page lacks as "?" (GBK has "ā" but no Hangul and
// no emoji), while the page keeps it: the page's names are taken as the title shows them.
TEST_F(ChatExtractionTest, NamesOutsideTheCodePageAreStillTheCustomers) {
    settings.filterofflinemsg = 1;
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {{"김민준", "???"}, {"Ann😀", "Ann??"}, {"Chloé ą", "Chloé ?"}, {"lǚ ā", "lǚ ā"}};
    std::size_t index = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client.openChat(c.name);
        watchPass();
        ASSERT_EQ(model.chatWindows.size(), index + 1);
        EXPECT_EQ(chat(index).customerName, c.shown);
        client.customerSays(c.name, "hi");
        client.ownerSays(c.name, "ok");
        relayTick();
        client.customerSays(c.name, "ad", /*offline=*/true);
        relayTick();
        EXPECT_EQ(record(index).pendingText, "hi");
        ++index;
    }
    EXPECT_EQ(counters.total.customerMsg, 8);
    EXPECT_EQ(counters.total.filteredAd, 4);
}

TEST_F(ChatExtractionTest, AnUnreadableNewestMessageEndsTheStepEveryTick) {
    showChatPage(messageMarkup("buyer1", "(14:00)", "seen", "m1"));
    relayTick();
    takeStatus();
    showChatPage(messageMarkup("buyer1", "(14:00)", "seen", "m1") +
                 messageMarkup("buyer1", "(14:01)", "fine", "m2") +
                 messageMarkup("buyer1", "(14:02", "broken", "m3"));
    for (int i = 0; i < 3; ++i) relayTick();
    EXPECT_THAT(takeStatus(), IsEmpty());
    EXPECT_EQ(record(0).lastMessage.msgId, "m1");
    EXPECT_EQ(record(0).pendingText, "seen");
}

TEST_F(ChatExtractionTest, AnUnreadableNoticeEndsTheStepAndTheRestFollowsNextTick) {
    settings.filterofflinemsg = 1;
    showChatPage(messageMarkup("buyer1", "(14:00)", "a", "m1"));
    relayTick();
    // m2 is followed by a text node, whose text cannot be had.
    showChatPage(messageMarkup("buyer1", "(14:00)", "a", "m1") +
                 messageMarkup("buyer1", "(14:01)", "b", "m2") + "stray" +
                 messageMarkup("buyer1", "(14:02)", "c", "m3"));
    relayTick();
    EXPECT_EQ(record(0).pendingText, "ab");
    EXPECT_EQ(record(0).lastMessage.msgId, "m2");
    relayTick();
    EXPECT_EQ(record(0).pendingText, "abc");
    EXPECT_EQ(counters.total.customerMsg, 3);
}

TEST_F(ChatExtractionTest, PagesThatCannotBeReadChangeNothing) {
    const std::string cases[] = {
        "<html><body></body></html>",  // no container
        chatPageMarkup(""),            // empty container
        chatPageMarkup(messageMarkup("buyer1", "(14:00)", "x", "m1") + "text last"),
        chatPageMarkup("<div id=\"msgelement\"><span id=\"msgtime\">(1:00)</span>"
                       "<div id=\"msgcontent\"><div>no id</div></div></div>"),
    };
    for (const std::string& html : cases) {
        showPage(chat(0).historyPane, html);
        relayTick();
        EXPECT_THAT(takeStatus(), IsEmpty()) << html;
        EXPECT_EQ(record(0).lastMessage.msgId, "") << html;
    }
    EXPECT_EQ(counters.total.customerMsg, 0);
}

}  // namespace
}  // namespace pelmo::relay
