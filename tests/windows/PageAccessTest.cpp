// Chat pages fetched over COM from another process and read through name-based
// calls only.
#include "platform/win32/WinDesktop.h"
#include "platform/win32/WinHost.h"
#include "relay/PageReading.h"
#include "support/ChatPageFixture.h"
#include "winaccess/Discovery.h"
#include "winaccess/PageAccess.h"

namespace pelmo::wintest {
namespace {

using platform::HtmlNodePtr;

std::vector<std::string> tagsOf(const std::vector<HtmlNodePtr>& nodes) {
    std::vector<std::string> tags;
    for (const auto& n : nodes) tags.push_back(n->tagName().value_or("?"));
    return tags;
}

class PageAccessTest : public ChatPageFixture {
  protected:
    void SetUp() override {
        ChatPageFixture::SetUp();
        openChat({"在吗？这件有货吗", "今天能发货吗"});
        if (HasFatalFailure()) return;
        pane = chat().historyPane;
    }

    HtmlNodePtr newestMessage(const platform::HtmlDocumentPtr& doc) {
        auto content = doc->getElementById("content");
        return content ? content->lastChild() : nullptr;
    }

    platform::WindowHandle pane = 0;
};

TEST_F(PageAccessTest, TheNewestMessageElementWithItsFieldsAndMsgid) {
    auto doc = winaccess::GetHtmlDocument(desktop, pane);
    ASSERT_NE(doc, nullptr);
    auto message = newestMessage(doc);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->id(), "msgelement");
    EXPECT_EQ(message->tagName(), "DIV");
    EXPECT_EQ(message->nextSibling(), nullptr);
    EXPECT_EQ(message->hasChildNodes(), true);

    auto all = message->all();
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(tagsOf(*all), (std::vector<std::string>{"DIV", "SPAN", "SPAN", "DIV", "DIV"}));
    EXPECT_EQ((*all)[1]->id(), "sendername");
    EXPECT_EQ((*all)[1]->innerText(), "买家甲");
    const auto text = (*all)[3]->lastChild();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->innerText(), "今天能发货吗");
    const auto msgid = text->attribute("msgid");
    ASSERT_TRUE(msgid.has_value());
    EXPECT_FALSE(msgid->empty());

    auto earlier = message->previousSibling();
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(earlier->id(), "msgelement");
    EXPECT_EQ(earlier->previousSibling(), nullptr);
    EXPECT_NE(earlier->all().value().back()->attribute("msgid"), msgid);

    // The relay's own reading of the element agrees.
    win32::WinHost host;
    winaccess::ChatMessage m;
    ASSERT_TRUE(relay::ParseMessageElement(*message, false, host, m));
    EXPECT_EQ(m.sender, "买家甲");
    EXPECT_EQ(m.msgText, "今天能发货吗");
    EXPECT_EQ(m.msgId, *msgid);
    EXPECT_EQ(m.sentAt.size(), 8u) << m.sentAt;
}

TEST_F(PageAccessTest, MembersANodeLacksAnswerMissing) {
    client->command({"notice", "买家甲", "系统消息：对方当前不在线"});
    auto doc = winaccess::GetHtmlDocument(desktop, pane);
    ASSERT_NE(doc, nullptr);
    auto notice = newestMessage(doc);
    ASSERT_NE(notice, nullptr);
    // A bare text: a node, but no element.
    EXPECT_EQ(notice->id(), std::nullopt);
    EXPECT_EQ(notice->tagName(), std::nullopt);
    EXPECT_EQ(notice->innerText(), std::nullopt);
    EXPECT_EQ(notice->all(), std::nullopt);
    EXPECT_EQ(notice->hasChildNodes(), false);
    ASSERT_NE(notice->previousSibling(), nullptr);
    EXPECT_EQ(notice->previousSibling()->id(), "msgelement");

    EXPECT_EQ(doc->getElementById("nosuchid"), nullptr);
    EXPECT_EQ(notice->previousSibling()->attribute("msgid"), std::nullopt);
    EXPECT_EQ(notice->previousSibling()->id(), "msgelement");
    const auto all = doc->all();
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->front()->tagName(), "HTML");
}

TEST_F(PageAccessTest, ADocumentStaysLiveAndEveryFetchSeesThePageAsItIsNow) {
    auto first = winaccess::GetHtmlDocument(desktop, pane);
    ASSERT_NE(first, nullptr);
    client->command({"customer", "买家甲", "在吗"});
    auto second = winaccess::GetHtmlDocument(desktop, pane);
    ASSERT_NE(second, nullptr);
    for (const auto& doc : {first, second}) {
        auto message = newestMessage(doc);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->all().value().back()->innerText(), "在吗");
    }
}

TEST_F(PageAccessTest, NoDocumentComesFromWindowsThatAreNoLiveBrowserPane) {
    const auto chatWindow = model.chatWindows[0].window;
    const auto toolbar = model.toolbarWindow;
    client->command({"customer", "买家乙", "你好"});
    winaccess::ScanWindows(ctx);
    ASSERT_EQ(model.chatWindows.size(), 2u);
    ASSERT_EQ(model.chatWindows[1].customerName, "买家乙");
    const auto closedPane = model.chatWindows[1].historyPane;
    client->command({"close", "买家乙"});

    const struct {
        const char* what;
        platform::WindowHandle window;
    } cases[] = {{"no window", 0},
                 {"a closed pane", closedPane},
                 {"a chat window", chatWindow},
                 {"a toolbar", toolbar},
                 {"this process's window", handle(GetDesktopWindow())}};
    for (const auto& c : cases) {
        const ULONGLONG start = GetTickCount64();
        EXPECT_EQ(winaccess::GetHtmlDocument(desktop, c.window), nullptr) << c.what;
        EXPECT_LT(GetTickCount64() - start, 1000u) << c.what << " answered only after waiting";
    }
}

TEST_F(PageAccessTest, AHungOwnerHoldsUsNoLongerThanTheTimeOut) {
    // The program stops answering for longer than the fetch may wait (2000 ms).
    ASSERT_TRUE(client->hang(4000ms));
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(winaccess::GetHtmlDocument(desktop, pane), nullptr);
    const ULONGLONG waited = GetTickCount64() - start;
    EXPECT_LT(waited, 3500u) << "the fetch waited for the hung program";
    // Once it answers again, so does its page.
    EXPECT_TRUE(waitUntil([&] { return winaccess::GetHtmlDocument(desktop, pane) != nullptr; }));
}

TEST_F(PageAccessTest, ADocumentWhoseOwnerHasEndedAnswersMissing) {
    auto doc = winaccess::GetHtmlDocument(desktop, pane);
    ASSERT_NE(doc, nullptr);
    auto message = newestMessage(doc);
    ASSERT_NE(message, nullptr);
    client.reset();

    EXPECT_EQ(doc->getElementById("content"), nullptr);
    EXPECT_EQ(message->id(), std::nullopt);
    EXPECT_EQ(message->previousSibling(), nullptr);
    EXPECT_EQ(message->all(), std::nullopt);
}

}  // namespace
}  // namespace pelmo::wintest
