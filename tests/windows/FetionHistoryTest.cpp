// The Fetion history box on the relay tick: an unchanged history is not read in
// full, and what is added is still read, once.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "relay/RelayTick.h"
#include "relay/ReplyIntake.h"
#include "support/ChatPageFixture.h"

namespace pelmo::wintest {
namespace {

class FetionHistoryTest : public RelayFixture {
  protected:
    void SetUp() override {
        RelayFixture::SetUp();
        settings.taobaoid = "店铺1";
        settings.fetionremote = "owner-phone";
        fetion = std::make_unique<StandIn>(L"fetionfx.exe",
                                           std::vector<std::string>{"本地号", "owner-phone"});
        ASSERT_TRUE(fetion->running());
        fetion->command({"phone", "早上好"});
        winaccess::ScanWindows(ctx);
        ASSERT_NE(model.fetionHistoryBox, platform::kNoWindow);
        relay::RelayTick(relay, true);
    }

    // How many times the Fetion windows have been asked for their whole text so far,
    // not counting the reads that only serve to tell a length.
    long textReads() {
        const size_t before = fetion->records().size();
        fetion->command({"textreads"});
        const auto records = fetion->records();
        if (records.size() <= before || records.back().size() < 3) return -1;
        return std::stol(records.back()[1]) - std::stol(records.back()[2]);
    }

    std::unique_ptr<StandIn> fetion;
};

TEST_F(FetionHistoryTest, AQuietHistoryIsNotReadAndANewEntryIsReadOnce) {
    relay::RelayTick(relay, true);
    const long before = textReads();
    ASSERT_NE(before, -1);
    for (int i = 0; i < 3; ++i) relay::RelayTick(relay, true);
    EXPECT_EQ(textReads(), before) << "a quiet tick read the whole history";

    fetion->command({"phone", "不是回复"});
    relay::RelayTick(relay, true);
    relay::RelayTick(relay, true);
    // A text from the phone without a chat number is refused once it is taken up.
    EXPECT_EQ(std::count(status.begin(), status.end(),
                         "手机回复没有有效的聊天编号（格式：编号#内容），未送出：不是回复"),
              1)
        << "the new entry was not taken up once";
    EXPECT_NE(state.fetionHistoryText.find("不是回复"), std::string::npos);
}

}  // namespace
}  // namespace pelmo::wintest
