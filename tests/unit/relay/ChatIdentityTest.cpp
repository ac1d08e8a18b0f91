#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "RelayFixture.h"
#include "relay/Forwarding.h"

namespace pelmo::relay {
namespace {

using namespace std::chrono_literals;

using ::testing::Contains;
using ::testing::ElementsAre;

// Two customers whose names the code page lacks every character of: both titles read
// "??? - shop1", only their pages tell them apart.
class ChatIdentityTest : public test::RelayFixture {
  protected:
    void SetUp() override {
        client.login({});
        client.openSmsWindow();
        openChats({"김민준", "박서준"});
    }
    // A forwarding step, then what the phone got by SMS.
    std::vector<std::string> forward() {
        ForwardQueue(ctx);
        desktop.advance(500ms);
        std::vector<std::string> out;
        for (const auto& r : phone.received())
            if (r.channel == sim::Channel::Sms) out.push_back(r.text);
        return out;
    }
};

// Each keeps his own number through a closed window: the reopened chat takes its
// customer's number once his page shows who he is, never the other's by the title.
TEST_F(ChatIdentityTest, TitlesThatReadAlikeNeverHandAChatsNumberToAnother) {
    ASSERT_EQ(desktop.windowTitle(chat(0).window), "??? - shop1");
    ASSERT_EQ(desktop.windowTitle(chat(1).window), "??? - shop1");
    client.customerSays("김민준", "kim here");
    client.customerSays("박서준", "park here");
    relayTick();
    EXPECT_THAT(forward(),
                ElementsAre("(回复0#内容)김민준:kim here", "(回复1#内容)박서준:park here"));

    client.closeChat("김민준");
    client.closeChat("박서준");
    watchPass();
    client.openChat("박서준");
    client.openChat("이서연");
    watchPass();
    client.customerSays("박서준", "park again");
    client.customerSays("이서연", "lee here");
    relayTick();
    relayTick();
    EXPECT_THAT(forward(),
                ElementsAre("(回复0#内容)김민준:kim here", "(回复1#内容)박서준:park here",
                            "(回复1#内容)박서준:park again", "(回复3#内容)이서연:lee here"));
    takeStatus();

    phone.replyBySms("0#for kim");
    phone.replyBySms("1#for park");
    phone.replyBySms("3#for lee");
    relayTick();
    desktop.advance(500ms);
    EXPECT_THAT(chatSent(), ElementsAre("박서준:for park", "이서연:for lee"));
    EXPECT_THAT(takeStatus(), Contains("回复的聊天窗口(0)已关闭，回复未送出：for kim"));
    EXPECT_THAT(forward(), Contains("Pelmo：回复未送出（0号会话已关闭）：for kim"));
}

// A chat whose page has shown no message of its customer yet could be either's: a
// reply naming it is refused, with a reason, until the customer writes there.
TEST_F(ChatIdentityTest, AReplyToAChatThatCannotBeToldApartIsRefusedWithAReason) {
    client.ownerSays("김민준", "您好");
    relayTick();
    takeStatus();
    phone.replyBySms("0#guess");
    relayTick();
    desktop.advance(500ms);
    EXPECT_THAT(chatSent(), ElementsAre("김민준:您好"));
    EXPECT_THAT(takeStatus(), Contains("回复的聊天窗口(0)无法确认是哪位顾客，回复未送出：guess"));
    EXPECT_THAT(forward(), ElementsAre("Pelmo：回复未送出（0号会话无法确认是哪位顾客）：guess"));

    client.customerSays("김민준", "still there?");
    relayTick();
    EXPECT_THAT(forward(), Contains("(回复0#内容)김민준:still there?"));
    phone.replyBySms("0#yes");
    relayTick();
    desktop.advance(500ms);
    EXPECT_THAT(chatSent(), ElementsAre("김민준:您好", "김민준:yes"));
}

}  // namespace
}  // namespace pelmo::relay
