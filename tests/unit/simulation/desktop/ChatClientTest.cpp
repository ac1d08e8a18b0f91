/*
 * Tests the simulated chat and Fetion clients on SimDesktop: the windows they create and their
 * class names, toolbar clicks and Enter keys, and the HTML pages that show messages. Posted input
 * takes effect only when desktop.pump or advance runs, so tests post, check that nothing has
 * happened yet, then pump. The helpers find child windows by class in the order
 * desktop.descendants gives and read message elements by walking back from the last node. Phone
 * records what the clients send and injects the replies.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "simulation/desktop/ChatClient.h"

namespace pelmo::sim {
namespace {

using namespace std::chrono_literals;
using platform::HtmlNodePtr;
using ::testing::ElementsAre;

// Holds the four fields parse reads from one message element.
struct PageMessage {
    std::string sender, time, text, msgId;
};

class ChatClientTest : public ::testing::Test {
  protected:
    // Lists class names in descendants order, so a window's layout can be compared as a sequence.
    std::vector<std::string> classesUnder(WindowHandle window) {
        std::vector<std::string> out;
        for (WindowHandle d : desktop.descendants(window)) out.push_back(desktop.className(d));
        return out;
    }
    // Keeps overwriting found, so the last match wins; gives 0 when none matches.
    WindowHandle lastOfClass(WindowHandle window, const std::string& cls) {
        WindowHandle found = 0;
        for (WindowHandle d : desktop.descendants(window))
            if (desktop.className(d) == cls) found = d;
        return found;
    }
    // n counts down only on matches, so n = 0 gives the first match; gives 0 when there are fewer
    // than n + 1 matches.
    WindowHandle nthOfClass(WindowHandle window, const std::string& cls, int n) {
        for (WindowHandle d : desktop.descendants(window))
            if (desktop.className(d) == cls && n-- == 0) return d;
        return 0;
    }
    // The message element found by walking back from the end of a node list.
    static PageMessage parse(const HtmlNodePtr& element) {
        PageMessage m;
        // Fields are taken by element id from all descendants; text and msgId come from
        // msgcontent's last child, with msgId empty when it has no msgid attribute.
        const auto all = element->all();
        for (const HtmlNodePtr& n : *all) {
            if (n->id() == "sendername") m.sender = *n->innerText();
            if (n->id() == "msgtime") m.time = *n->innerText();
            if (n->id() == "msgcontent") {
                m.text = *n->lastChild()->innerText();
                m.msgId = n->lastChild()->attribute("msgid").value_or("");
            }
        }
        return m;
    }
    static HtmlNodePtr lastMessageElement(HtmlNodePtr node) {
        while (node && node->id() != "msgelement") node = node->previousSibling();
        return node;
    }
    PageMessage newestChatMessage(const std::string& customer) {
        // The chat page's newest node is the last child of the "content" element.
        auto doc = desktop.htmlDocument(client.chatHistoryPane(customer));
        return parse(lastMessageElement(doc->getElementById("content")->lastChild()));
    }
    PageMessage newestSmsRow() {
        auto doc =
            desktop.htmlDocument(nthOfClass(client.smsWindow(), "Internet Explorer_Server", 0));
        auto history = doc->getElementById("History");
        // The newest SMS row sits three last-child steps below the "History" element.
        return parse(lastMessageElement(history->lastChild()->lastChild()->lastChild()));
    }

    SimDesktop desktop;
    Phone phone;
    // Declared after desktop and phone because it is built from both.
    ChatClient client{desktop, phone, "shop1"};
};

TEST_F(ChatClientTest, ToolbarClickAtTheIconOpensTheSmsWindowAfterADelay) {
    client.login({.phoneBound = true, .smsLeft = 50, .smsIconX = 55, .smsWindowDelay = 800ms});
    EXPECT_EQ(desktop.windowTitle(client.mainWindow()), "shop1-阿里旺旺2009");
    const WindowHandle toolbar = nthOfClass(client.mainWindow(), "FixedToolBar", 0);

    // x 125 is not this login's icon at x 55, so even after 5 seconds no SMS window opens.
    desktop.postLeftClick(toolbar, 125, 10);  // not where the icon is
    desktop.advance(5s);
    EXPECT_EQ(client.smsWindow(), 0u);

    desktop.postLeftClick(toolbar, 55, 10);
    // The window appears only once the full 800 ms delay has passed: at 799 ms there is none, and
    // 1 ms later there is.
    desktop.advance(799ms);
    EXPECT_EQ(client.smsWindow(), 0u);
    desktop.advance(1ms);
    const WindowHandle sms = client.smsWindow();
    ASSERT_NE(sms, 0u);
    EXPECT_EQ(desktop.windowTitle(sms), "发送手机短信 - [shop1] 已绑定");
    EXPECT_THAT(classesUnder(sms), ElementsAre("ComboBoxComponent", "Internet Explorer_Server",
                                               "EditComponent", "EditComponent", "EditComponent"));
    // The second edit shows the SMS count left, 50 as given at login.
    EXPECT_EQ(desktop.text(nthOfClass(sms, "EditComponent", 1)), "50");
}

TEST_F(ChatClientTest, SmsEnterSendsToThePhoneAndRepliesShowAsNewestRows) {
    client.login({.phoneBound = true, .smsLeft = 2, .phoneNumber = "13900000000"});
    const WindowHandle sms = client.openSmsWindow();
    const WindowHandle recipient = nthOfClass(sms, "ComboBoxComponent", 0);
    const WindowHandle message = nthOfClass(sms, "EditComponent", 2);

    // With no recipient set, Enter sends nothing.
    desktop.setText(message, "without recipient");
    desktop.postEnter(message);
    desktop.pump();
    EXPECT_TRUE(phone.received().empty());

    desktop.setText(recipient, "13900000000");
    desktop.setText(message, "(回复0#内容)buyer1:hi");
    desktop.postEnter(message);
    // postEnter only queues the key; the phone gets the message at the next pump.
    EXPECT_TRUE(phone.received().empty());  // only when the client handles the key
    desktop.pump();
    ASSERT_EQ(phone.received().size(), 1u);
    EXPECT_EQ(phone.received()[0].channel, Channel::Sms);
    EXPECT_EQ(phone.received()[0].text, "(回复0#内容)buyer1:hi");
    EXPECT_EQ(desktop.text(message), "");
    // One send drops the count left from 2 to 1.
    EXPECT_EQ(desktop.text(nthOfClass(sms, "EditComponent", 1)), "1");
    const PageMessage sentRow = newestSmsRow();
    EXPECT_EQ(sentRow.sender, "shop1");

    // 61 seconds after 14:03:22 the reply row is stamped 14:04:23.
    desktop.advance(61s);
    phone.replyBySms("0#有货\r\n<今天>");
    const PageMessage reply = newestSmsRow();
    EXPECT_EQ(reply.sender, "13900000000");
    EXPECT_EQ(reply.time, "(14:04:23)");
    EXPECT_EQ(reply.text, "0#有货\r\n<今天>");
    // Later rows get ids that compare greater as strings.
    EXPECT_GT(reply.msgId, sentRow.msgId);

    // Rows stay with the client: a window opened again shows them.
    client.closeSmsWindow();
    client.openSmsWindow();
    EXPECT_EQ(newestSmsRow().msgId, reply.msgId);
}

TEST_F(ChatClientTest, UnboundPhoneSendsNothing) {
    client.login({.phoneBound = false});
    const WindowHandle sms = client.openSmsWindow();
    // Without a bound phone the title has no bound marker after the account.
    EXPECT_EQ(desktop.windowTitle(sms), "发送手机短信 - [shop1]");
    desktop.setText(nthOfClass(sms, "ComboBoxComponent", 0), "13800000000");
    desktop.setText(nthOfClass(sms, "EditComponent", 2), "x");
    desktop.postEnter(nthOfClass(sms, "EditComponent", 2));
    desktop.pump();
    EXPECT_TRUE(phone.received().empty());
}

TEST_F(ChatClientTest, ChatPageShowsMessagesInTheClientsMarkup) {
    client.login({});
    const WindowHandle chat = client.openChat("tb-buyer1");
    EXPECT_EQ(desktop.windowTitle(chat), "tb-buyer1 - shop1");
    EXPECT_EQ(lastOfClass(chat, "RichEditComponent"), client.chatInputBox("tb-buyer1"));
    EXPECT_NE(nthOfClass(chat, "RichEditComponent", 0), client.chatInputBox("tb-buyer1"));
    EXPECT_EQ(nthOfClass(chat, "Internet Explorer_Server", 0), client.chatHistoryPane("tb-buyer1"));

    // Markup characters come back as plain text, so the page escapes them.
    client.customerSays("tb-buyer1", "在吗 <b>&");
    const PageMessage first = newestChatMessage("tb-buyer1");
    EXPECT_EQ(first.sender, "tb-buyer1");
    EXPECT_EQ(first.time, "(14:03:22)");
    EXPECT_EQ(first.text, "在吗 <b>&");

    desktop.advance(2s);
    // The offline flag adds a system notice after the message, which is why newestChatMessage
    // walks back past it.
    client.customerSays("tb-buyer1", "有货吗", true);
    auto content =
        desktop.htmlDocument(client.chatHistoryPane("tb-buyer1"))->getElementById("content");
    EXPECT_EQ(content->lastChild()->innerText(),
              "系统消息：\"tb-buyer1\"当前不在线，对方上线后将收到您的消息。");
    const PageMessage second = newestChatMessage("tb-buyer1");
    EXPECT_EQ(second.time, "(14:03:24)");
    // The ids have equal length, so comparing them as strings follows their numeric order.
    EXPECT_EQ(second.msgId.size(), first.msgId.size());
    EXPECT_GT(second.msgId, first.msgId);
}

TEST_F(ChatClientTest, EnterInTheInputBoxSendsAsTheOwner) {
    client.login({});
    client.openChat("buyer1");
    std::vector<std::string> fired;
    client.onSent = [&](const ChatClient::Sent& s) { fired.push_back(s.customer + ":" + s.text); };
    // Fetched before the send, this document still shows the new message, so it reads the live
    // page.
    auto doc = desktop.htmlDocument(client.chatHistoryPane("buyer1"));  // fetched before

    const WindowHandle input = client.chatInputBox("buyer1");
    desktop.setText(input, "好的");
    desktop.postEnter(input);
    EXPECT_TRUE(fired.empty());
    desktop.pump();
    EXPECT_THAT(fired, ElementsAre("buyer1:好的"));
    EXPECT_EQ(desktop.text(input), "");
    // No notice follows the owner's own message, so the last child is the message itself.
    EXPECT_EQ(parse(doc->getElementById("content")->lastChild()).sender, "shop1");
    EXPECT_EQ(client.sent().size(), 1u);

    // A message typed by hand also fires onSent, making two, while sent() counted only the one
    // sent through the input box.
    client.ownerSays("buyer1", "typed by hand");
    EXPECT_EQ(newestChatMessage("buyer1").text, "typed by hand");
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(ChatClientTest, LogoutClosesEveryWindowAndCancelsAPendingSmsWindow) {
    client.login({});
    client.openChat("buyer1");
    // The click is delivered by pump before logout; advancing 5 seconds afterwards must open no
    // SMS window and leave no top-level window.
    desktop.postLeftClick(nthOfClass(client.mainWindow(), "FixedToolBar", 0), 125, 10);
    desktop.pump();
    client.logout();
    desktop.advance(5s);
    EXPECT_TRUE(desktop.topLevelWindows().empty());
    EXPECT_EQ(client.smsWindow(), 0u);
    phone.replyBySms("0#lost");  // nobody listens: no crash
}

// The Fetion chat window has four RICHEDIT50W-class edits: the first is the history and the third
// the input box.
TEST(FetionTest, HistoryShowsEntriesOfBothSides) {
    SimDesktop desktop;
    Phone phone;
    Fetion fetion(desktop, phone, "pelmo-local", "13800138000");
    fetion.login();
    EXPECT_EQ(desktop.windowTitle(fetion.mainWindow()), "pelmo-local - Fetion 2010");
    const WindowHandle chat = fetion.openChat();
    EXPECT_NE(desktop.windowTitle(chat).find("13800138000"), std::string::npos);
    std::vector<WindowHandle> edits;
    for (WindowHandle d : desktop.descendants(chat))
        if (desktop.className(d).find("WindowsForms10.RICHEDIT50W") != std::string::npos)
            edits.push_back(d);
    ASSERT_EQ(edits.size(), 4u);
    EXPECT_EQ(edits[0], fetion.historyBox());
    EXPECT_EQ(edits[2], fetion.inputBox());

    desktop.setText(fetion.inputBox(), "(回复0#内容)buyer1:hi");
    desktop.postEnter(fetion.inputBox());
    // The reply comes 1 second later, so it is stamped 14:03:23.
    desktop.advance(1s);
    phone.replyByFetion("0#ok");
    EXPECT_EQ(desktop.text(fetion.historyBox()),
              "pelmo-local 14:03:22\r\n(回复0#内容)buyer1:hi\r\n13800138000 14:03:23\r\n0#ok\r\n");
    EXPECT_EQ(desktop.text(fetion.inputBox()), "");
    ASSERT_EQ(phone.received().size(), 1u);
    EXPECT_EQ(phone.received()[0].channel, Channel::Fetion);

    // A reply to a closed chat opens it afresh.
    fetion.closeChat();
    phone.replyByFetion("1#again");
    // The reopened chat starts with an empty history, so it shows only the new reply.
    EXPECT_EQ(desktop.text(fetion.historyBox()), "13800138000 14:03:23\r\n1#again\r\n");
}

}  // namespace
}  // namespace pelmo::sim
