/*
 * Drives whole watch passes over a simulated desktop and checks how discovery builds the
 * WindowModel: the client's main window and toolbar, one numbered record per chat window, hidden
 * SMS windows, and the fetion main and chat windows with their boxes. Each pass stamps the records
 * it sees with the pass count and sweeps the unseen ones, pushing status lines as windows come and
 * go. clientState and fetionState follow these changes. Parameterised cases pin how titles and
 * process images select a role and how CustomerNameFromTitle cuts the name.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "WatchFixture.h"
#include "simulation/desktop/ChatClient.h"
#include "simulation/desktop/Phone.h"
#include "winaccess/Discovery.h"

namespace pelmo::winaccess {
namespace {

using test::WatchFixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Customer names of the chat records, in model order.
std::vector<std::string> names(const WindowModel& model) {
    std::vector<std::string> out;
    for (const ChatWindow& c : model.chatWindows) out.push_back(c.customerName);
    return out;
}

// Chat numbers in model order, used to show that numbers survive removals.
std::vector<std::int32_t> numbers(const WindowModel& model) {
    std::vector<std::int32_t> out;
    for (const ChatWindow& c : model.chatWindows) out.push_back(c.number);
    return out;
}

class DiscoveryTest : public WatchFixture {
  protected:
    sim::Phone phone;
    sim::ChatClient client{desktop, phone, "shop1"};
};

// The first pass announces the login and the chat once and records the chat with number 0 and
// lastSeenPass 1. The second pass only restamps lastSeenPass and emits no status.
TEST_F(DiscoveryTest, ClientWindowsAreAnnouncedOnceAndRefreshedEveryPass) {
    client.login({});
    client.openChat("buyer1");

    watchPass();
    EXPECT_THAT(takeStatus(),
                ElementsAre("检测到以\"shop1\"登录的阿里旺旺2009.", "检测到与\"buyer1\"聊天窗口."));
    EXPECT_EQ(clientState, "已登录");
    EXPECT_EQ(model.mainWindow, client.mainWindow());
    ASSERT_NE(model.toolbarWindow, kNoWindow);
    EXPECT_NE(desktop.className(model.toolbarWindow).find("FixedToolBar"), std::string::npos);
    ASSERT_EQ(model.chatWindows.size(), 1u);
    const ChatWindow& chat = model.chatWindows[0];
    EXPECT_EQ(chat.window, client.chatWindow("buyer1"));
    EXPECT_EQ(chat.inputBox, client.chatInputBox("buyer1"));
    EXPECT_EQ(chat.historyPane, client.chatHistoryPane("buyer1"));
    EXPECT_EQ(chat.number, 0);
    EXPECT_EQ(chat.lastSeenPass, 1);

    watchPass();
    EXPECT_THAT(takeStatus(), IsEmpty());
    ASSERT_EQ(model.chatWindows.size(), 1u);
    EXPECT_EQ(model.chatWindows[0].lastSeenPass, 2);
}

// After b closes, a and c keep numbers 0 and 2, and chatByNumber(1) stays empty while b is gone.
TEST_F(DiscoveryTest, ClosedChatIsDroppedAndTheOthersKeepOrderAndNumbers) {
    client.login({});
    for (const char* customer : {"a", "b", "c"}) client.openChat(customer);
    watchPass();
    ASSERT_THAT(numbers(model), ElementsAre(0, 1, 2));
    takeStatus();

    client.closeChat("b");
    watchPass();
    EXPECT_THAT(takeStatus(), ElementsAre("与\"b\"聊天窗口已关闭。"));
    EXPECT_EQ(clientState, "已退出");
    EXPECT_THAT(names(model), ElementsAre("a", "c"));
    EXPECT_THAT(numbers(model), ElementsAre(0, 2));
    EXPECT_EQ(model.chatByNumber(1), nullptr);
    ASSERT_NE(model.chatByNumber(2), nullptr);
    EXPECT_EQ(model.chatByNumber(2)->customerName, "c");

    // A reopened chat keeps its customer's number for the day; a new customer gets one
    // never given to another.
    client.openChat("b");
    client.openChat("d");
    watchPass();
    EXPECT_THAT(names(model), ElementsAre("a", "c", "b", "d"));
    // New records are appended in the order found, so names read a, c, b, d while numbers read 0,
    // 2, 1, 3.
    EXPECT_THAT(numbers(model), ElementsAre(0, 2, 1, 3));
}

// Records follow window handles, not names: one customer name yields two records numbered 0 and 1.
// Closing the first keeps the second with its number 1.
TEST_F(DiscoveryTest, TwoWindowsWithTheSameCustomerNameGetTwoRecords) {
    const WindowHandle first = makeWindow("aliim.exe", "buyer - shop1").window;
    const WindowHandle second = makeWindow("aliim.exe", "buyer - shop1").window;

    watchPass();
    EXPECT_THAT(takeStatus(),
                ElementsAre("检测到与\"buyer\"聊天窗口.", "检测到与\"buyer\"聊天窗口."));
    ASSERT_EQ(model.chatWindows.size(), 2u);
    EXPECT_EQ(model.chatWindows[0].window, first);
    EXPECT_EQ(model.chatWindows[1].window, second);
    EXPECT_THAT(numbers(model), ElementsAre(0, 1));

    desktop.destroyWindow(first);
    watchPass();
    EXPECT_THAT(takeStatus(), ElementsAre("与\"buyer\"聊天窗口已关闭。"));
    ASSERT_EQ(model.chatWindows.size(), 1u);
    EXPECT_EQ(model.chatWindows[0].window, second);
    EXPECT_EQ(model.chatWindows[0].number, 1);
}

struct NameCase {
    const char* title;
    const char* account;
    const char* name;
};

class CustomerNameTest : public ::testing::TestWithParam<NameCase> {};

// In "buyer1 - shop1" the match "- shop1" starts at index 7, and the name is the text before index
// 6. The character ahead of the hyphen, here a space, is dropped.
TEST_P(CustomerNameTest, NameIsTheTextBeforeTheHyphenOfTheAccount) {
    EXPECT_EQ(CustomerNameFromTitle(GetParam().title, GetParam().account), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, CustomerNameTest,
    ::testing::Values(NameCase{"buyer1 - shop1", "shop1", "buyer1"},
                      NameCase{"tb-buyer - shop1", "shop1", "tb-buyer"},
                      NameCase{"a-b-c - shop1", "shop1", "a-b-c"},
                      NameCase{"-buyer - shop1", "shop1", "-buyer"},
                      NameCase{"a - b - shop1", "shop1", "a - b"},
                      NameCase{"买家-小王 - shop1", "shop1", "买家-小王"},
                      // The character in front of the hyphen is dropped whatever it is.
                      NameCase{"买家- shop1", "shop1", "买"}, NameCase{"- shop1", "shop1", ""},
                      NameCase{"x- shop1", "shop1", ""},
                      // The first "- <account>" decides, also inside a longer account.
                      NameCase{"buyer - shop10 - shop1", "shop1", "buyer - shop10"},
                      NameCase{"a - shop1 b - shop1", "shop1", "a - shop1 b"},
                      // Without an account the first "- " ends the name.
                      NameCase{"tb-buyer - shop1", "", "tb-buyer"},
                      NameCase{"a - b - shop1", "", "a"},
                      // Without "- <account>" the first hyphen ends it.
                      NameCase{"tb-buyer", "shop1", "t"}, NameCase{"no hyphen", "shop1", ""},
                      NameCase{"", "shop1", ""}));

struct TitleCase {
    const char* image;
    std::string title;
    bool chat;
    std::string name;
};

class ChatTitleTest : public WatchFixture, public ::testing::WithParamInterface<TitleCase> {};

// A chat must come from aliim.exe, with the image matched whole but case aside, and its title must
// end exactly in " - <account>". A missing space, a longer account, trailing text or another image
// leaves the window unrecorded and silent. The 10000-character name checks that long titles are
// read whole.
TEST_P(ChatTitleTest, OnlyTheClientsWindowsWithTheAccountAreChats) {
    const TitleCase& c = GetParam();
    makeWindow(c.image, c.title, {"RichEditComponent", "Internet Explorer_Server"});

    watchPass();
    if (!c.chat) {
        EXPECT_THAT(model.chatWindows, IsEmpty());
        EXPECT_THAT(status, IsEmpty());
        return;
    }
    ASSERT_EQ(model.chatWindows.size(), 1u);
    EXPECT_EQ(model.chatWindows[0].customerName, c.name);
    EXPECT_NE(model.chatWindows[0].inputBox, kNoWindow);
    EXPECT_THAT(status, ElementsAre("检测到与\"" + c.name + "\"聊天窗口."));
}

INSTANTIATE_TEST_SUITE_P(
    Titles, ChatTitleTest,
    ::testing::Values(TitleCase{"aliim.exe", "buyer - shop1", true, "buyer"},
                      TitleCase{"AliIM.EXE", "buyer - shop1", true, "buyer"},
                      TitleCase{"aliim.exe", "- shop1", true, ""},
                      TitleCase{"aliim.exe", "tb-buyer - shop1", true, "tb-buyer"},
                      TitleCase{"aliim.exe", std::string(10000, 'x') + " - shop1", true,
                                std::string(10000, 'x')},
                      TitleCase{"aliim.exe", "buyer - shop2", false, ""},
                      TitleCase{"aliim.exe", "buyer -shop1", false, ""},
                      TitleCase{"aliim.exe", "buyer - shop12", false, ""},
                      TitleCase{"aliim.exe", "buyer - shop1 (离开)", false, ""},
                      TitleCase{"notepad.exe", "buyer - shop1", false, ""},
                      TitleCase{"aliim.exe.bak", "buyer - shop1", false, ""}));

struct SmsCase {
    const char* title;
    bool bound;
};

class SmsWindowTest : public WatchFixture, public ::testing::WithParamInterface<SmsCase> {};

// A new SMS window is hidden on its first sighting. Its controls are collected only when the title
// carries the bound suffix; otherwise every handle stays kNoWindow and smsLeft stays 0, even
// though index 3 holds 37.
TEST_P(SmsWindowTest, NewSmsWindowIsHiddenAtOnceAndControlsTakenOnlyWhenBound) {
    const Made sms = makeWindow("aliim.exe", GetParam().title,
                                {"ComboBoxComponent", "Internet Explorer_Server", "EditComponent",
                                 "EditComponent", "EditComponent"});
    desktop.setText(sms.controls[3], "37");
    ASSERT_TRUE(desktop.isVisible(sms.window));

    watchPass();
    EXPECT_FALSE(desktop.isVisible(sms.window));
    ASSERT_EQ(model.smsWindows.size(), 1u);
    const SmsWindow& record = model.smsWindows[0];
    EXPECT_EQ(record.window, sms.window);
    EXPECT_EQ(record.phoneBound, GetParam().bound);
    if (GetParam().bound) {
        EXPECT_THAT(takeStatus(), ElementsAre("检测到发送手机短信窗口。"));
        EXPECT_EQ(record.phoneBox, sms.controls[0]);
        EXPECT_EQ(record.messageBox, sms.controls[4]);
        EXPECT_EQ(record.smsLeft, 37);
    } else {
        EXPECT_THAT(takeStatus(), ElementsAre("未绑定手机，发送短信功能不可用。"));
        EXPECT_EQ(record.phoneBox, kNoWindow);
        EXPECT_EQ(record.historyPane, kNoWindow);
        EXPECT_EQ(record.firstEditBox, kNoWindow);
        EXPECT_EQ(record.messageBox, kNoWindow);
        EXPECT_EQ(record.smsLeft, 0);
    }
    EXPECT_THAT(model.chatWindows, IsEmpty());

    // Later sightings only refresh the record: a window the user shows stays shown.
    desktop.showWindow(sms.window, true);
    watchPass();
    EXPECT_TRUE(desktop.isVisible(sms.window));
    EXPECT_THAT(takeStatus(), IsEmpty());
    ASSERT_EQ(model.smsWindows.size(), 1u);
    EXPECT_EQ(model.smsWindows[0].lastSeenPass, 2);

    // A destroyed SMS window is swept with no status line.
    desktop.destroyWindow(sms.window);
    watchPass();
    EXPECT_THAT(model.smsWindows, IsEmpty());
    EXPECT_THAT(takeStatus(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Titles, SmsWindowTest,
                         ::testing::Values(SmsCase{"发送手机短信 - [shop1] 已绑定", true},
                                           SmsCase{"发送手机短信 - [shop1]", false}),
                         [](const auto& info) { return info.param.bound ? "Bound" : "Unbound"; });

// The simulated client's own SMS window, with smsLeft 12, checks that the positional control rules
// fit its layout.
TEST_F(DiscoveryTest, SmsWindowOpenedInTheClientIsRecordedWithItsControls) {
    client.login({.phoneBound = true, .smsLeft = 12});
    const WindowHandle sms = client.openSmsWindow();
    ASSERT_NE(sms, kNoWindow);

    watchPass();
    EXPECT_FALSE(desktop.isVisible(sms));
    ASSERT_EQ(model.smsWindows.size(), 1u);
    const SmsWindow& record = model.smsWindows[0];
    EXPECT_TRUE(record.phoneBound);
    EXPECT_EQ(record.smsLeft, 12);
    EXPECT_NE(record.phoneBox, kNoWindow);
    EXPECT_NE(record.historyPane, kNoWindow);
    EXPECT_NE(record.messageBox, kNoWindow);
    EXPECT_THAT(model.chatWindows, IsEmpty());
}

// Logout clears mainWindow and toolbarWindow. The next login is therefore announced again and a
// live toolbar is found, since FindToolbar never replaces a stored one.
TEST_F(DiscoveryTest, RestartedClientIsAnnouncedAgainWithItsOwnToolbar) {
    client.login({});
    watchPass();
    const WindowHandle firstToolbar = model.toolbarWindow;
    ASSERT_NE(firstToolbar, kNoWindow);

    client.logout();
    takeStatus();
    watchPass();
    EXPECT_THAT(takeStatus(), ElementsAre("阿里旺旺已退出登录。"));
    EXPECT_EQ(clientState, "已退出");
    EXPECT_EQ(model.mainWindow, kNoWindow);
    EXPECT_EQ(model.toolbarWindow, kNoWindow);

    client.login({});
    watchPass();
    EXPECT_THAT(takeStatus(), ElementsAre("检测到以\"shop1\"登录的阿里旺旺2009."));
    EXPECT_EQ(model.mainWindow, client.mainWindow());
    EXPECT_NE(model.toolbarWindow, firstToolbar);
    EXPECT_TRUE(desktop.isWindow(model.toolbarWindow));
    EXPECT_NE(desktop.className(model.toolbarWindow).find("FixedToolBar"), std::string::npos);
}

// Each reopening creates new handles. The model must end with the new window's boxes rather than
// keeping the old ones.
TEST_F(DiscoveryTest, ReopenedFetionChatWindowGetsItsOwnControls) {
    sim::Fetion fetion{desktop, phone, "local@fetion", "13800138000@fetion"};
    fetion.login();
    fetion.openChat();
    watchPass();
    // Closed and opened again between two passes: never swept.
    fetion.closeChat();
    fetion.openChat();
    watchPass();
    EXPECT_EQ(model.fetionChatWindow, fetion.chatWindow());
    EXPECT_EQ(model.fetionHistoryBox, fetion.historyBox());
    EXPECT_EQ(model.fetionInputBox, fetion.inputBox());

    // Logged out and in again within one interval, likewise.
    fetion.logout();
    fetion.login();
    fetion.openChat();
    watchPass();
    EXPECT_EQ(model.fetionInputBox, fetion.inputBox());
    // isWindow shows that the stored input box belongs to a live window, not a destroyed one.
    EXPECT_TRUE(desktop.isWindow(model.fetionInputBox));
}

// The chat and its three boxes are cleared together when the chat closes, and the main window is
// cleared on its own at logout. The seen-pass counters show that each pass restamps both.
TEST_F(DiscoveryTest, FetionWindowsAreTrackedAndSweptWithTheirControls) {
    sim::Fetion fetion{desktop, phone, "local@fetion", "13800138000@fetion"};
    settings.fetionremote = "13800138000@FETION";  // matched in any letter case
    fetion.login();
    fetion.openChat();

    watchPass();
    EXPECT_THAT(takeStatus(), ElementsAre("检测到飞信主窗口....", "检测到飞信聊天窗口....."));
    EXPECT_EQ(fetionState, "已登录");
    EXPECT_EQ(model.fetionMainWindow, fetion.mainWindow());
    EXPECT_EQ(model.fetionChatWindow, fetion.chatWindow());
    EXPECT_EQ(model.fetionHistoryBox, fetion.historyBox());
    EXPECT_EQ(model.fetionInputBox, fetion.inputBox());
    EXPECT_NE(model.fetionMiddleBox, kNoWindow);

    watchPass();
    EXPECT_THAT(takeStatus(), IsEmpty());
    EXPECT_EQ(model.fetionMainSeenPass, 2);
    EXPECT_EQ(model.fetionChatSeenPass, 2);

    fetion.closeChat();
    watchPass();
    EXPECT_THAT(takeStatus(), ElementsAre("飞信聊天窗口已关闭......"));
    EXPECT_EQ(model.fetionChatWindow, kNoWindow);
    EXPECT_EQ(model.fetionHistoryBox, kNoWindow);
    EXPECT_EQ(model.fetionMiddleBox, kNoWindow);
    EXPECT_EQ(model.fetionInputBox, kNoWindow);

    fetion.logout();
    watchPass();
    EXPECT_THAT(takeStatus(), ElementsAre("飞信主窗口已关闭....."));
    EXPECT_EQ(model.fetionMainWindow, kNoWindow);
}

struct FetionCase {
    const char* image;
    const char* title;
    const char* remote;
    bool main;
    bool chat;
};

class FetionTitleTest : public WatchFixture, public ::testing::WithParamInterface<FetionCase> {};

// A chat title must be the remote account inside the fixed prefix and suffix exactly, letter case
// aside. An empty remote or another image never matches, and the lowercase variant of the main
// title is not taken as main. Here fetionState gets a value only when a chat is recognised.
TEST_P(FetionTitleTest, FetionWindowsAreRecognisedByProcessAndTitle) {
    const FetionCase& c = GetParam();
    settings.fetionremote = c.remote;
    const WindowHandle w = makeWindow(c.image, c.title).window;

    watchPass();
    EXPECT_EQ(model.fetionMainWindow, c.main ? w : kNoWindow);
    EXPECT_EQ(model.fetionChatWindow, c.chat ? w : kNoWindow);
    EXPECT_EQ(fetionState.has_value(), c.chat);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, FetionTitleTest,
    ::testing::Values(
        FetionCase{"fetionfx.exe", "飞信 Fetion 2010", "13800138000", true, false},
        FetionCase{"FetionVM.exe", "飞信 Fetion 2010", "13800138000", true, false},
        FetionCase{"fetionfx.exe", "飞信 fetion 2010", "13800138000", false, false},
        FetionCase{"fetionfx.exe", "与 Owner@Fetion 对话中", "owner@fetion", false, true},
        FetionCase{"fetionfx.exe", "与 owner@fetion 对话中", "", false, false},
        FetionCase{"aliim.exe", "与 owner@fetion 对话中", "owner@fetion", false, false},
        // Holding the account is not being the chat with it: the whole title decides.
        FetionCase{"fetionfx.exe", "Fetion 2010 - owner@fetion", "OWNER@fetion", true, false},
        FetionCase{"fetionfx.exe", "与 Bob 2 对话中", "Bob", false, false},
        FetionCase{"fetionfx.exe", "与 2 Bob 对话中", "Bob", false, false},
        FetionCase{"fetionfx.exe", "与 Bob 对话中 ", "Bob", false, false},
        FetionCase{"fetionfx.exe", "Bob", "Bob", false, false},
        FetionCase{"fetionfx.exe", "与 与 Bob 对话中 对话中", "Bob", false, false},
        FetionCase{"fetionfx.exe", "与 与 Bob 对话中 对话中", "与 Bob 对话中", false, true}));

// The accounts are matched as the titles show them: a character the code page lacks
// reads "?" in a title.
TEST_F(DiscoveryTest, AccountsOutsideTheCodePageAreFoundInTheTitles) {
    settings.taobaoid = "店铺😀";
    settings.fetionremote = "Bob한";
    sim::ChatClient shop{desktop, phone, "店铺😀"};
    sim::Fetion fetion{desktop, phone, "local", "bob한"};
    shop.login({});
    shop.openChat("买家");
    fetion.openChat();
    // The fetion chat is found although the settings spell the remote "Bob한" and the account is
    // "bob한", since the match ignores case.
    watchPass();
    EXPECT_EQ(model.mainWindow, shop.mainWindow());
    EXPECT_THAT(names(model), ElementsAre("买家"));
    EXPECT_EQ(model.fetionChatWindow, fetion.chatWindow());
}

// A contact may be named like the owner's phone account: of two chats that fit, either
// may be his, so neither gets the forwards and the owner is told once.
TEST_F(DiscoveryTest, TwoFetionChatsThatFitAreNeitherUsed) {
    // Two or more fitting chats clear the chat and its boxes. The doubt message is pushed once per
    // distinct set, so going from 2 to 3 windows and back speaks again. Once a single window
    // remains, it is announced and used.
    settings.fetionremote = "Bob";
    const WindowHandle owner = makeWindow("fetionfx.exe", "与 Bob 对话中").window;
    watchPass();
    ASSERT_EQ(model.fetionChatWindow, owner);
    takeStatus();

    const WindowHandle impostor = makeWindow("fetionfx.exe", "与 bob 对话中").window;
    watchPass();
    const std::string inDoubt =
        "有2个飞信聊天窗口都与手机飞信账号相符，无法分辨，均不使用。请只保留与手机账号的聊天窗口。";
    EXPECT_THAT(takeStatus(), ElementsAre(inDoubt));
    EXPECT_EQ(model.fetionChatWindow, kNoWindow);
    EXPECT_EQ(model.fetionInputBox, kNoWindow);
    watchPass();
    watchPass();
    EXPECT_THAT(takeStatus(), IsEmpty());  // said once while it lasts
    EXPECT_EQ(model.fetionChatWindow, kNoWindow);

    const WindowHandle third = makeWindow("fetionfx.exe", "与 BOB 对话中").window;
    watchPass();
    EXPECT_THAT(takeStatus(),
                ElementsAre("有3个飞信聊天窗口都与手机飞信账号相符，无法分辨，均不使用。"
                            "请只保留与手机账号的聊天窗口。"));
    desktop.destroyWindow(third);
    watchPass();
    EXPECT_THAT(takeStatus(), ElementsAre(inDoubt));  // a new set: said again

    desktop.destroyWindow(impostor);
    watchPass();
    EXPECT_THAT(takeStatus(), ElementsAre("检测到飞信聊天窗口....."));
    EXPECT_EQ(model.fetionChatWindow, owner);
}

// One window, one role, by the title's whole shape and, where a customer's name makes
// it fit several, by the window's controls.
struct RoleCase {
    std::string title;
    std::vector<std::string> controls;
    const char* role;  // "main", "sms", "chat" or ""
};

// Names each parameter by its title in test output.
void PrintTo(const RoleCase& c, std::ostream* os) { *os << c.title; }

const std::vector<std::string> kChatControls{"RichEditComponent", "Internet Explorer_Server"};
const std::vector<std::string> kSmsControls{"ComboBoxComponent", "Internet Explorer_Server",
                                            "EditComponent", "EditComponent", "EditComponent"};

class WindowRoleTest : public WatchFixture, public ::testing::WithParamInterface<RoleCase> {};

// A title yields at most one role: the main window, an SMS record or a chat record, never two.
TEST_P(WindowRoleTest, EachWindowGetsOneRole) {
    const RoleCase& c = GetParam();
    makeWindow("aliim.exe", c.title, c.controls);
    watchPass();
    const std::string role = c.role;
    EXPECT_EQ(model.mainWindow != kNoWindow, role == "main");
    EXPECT_EQ(model.smsWindows.size(), role == "sms" ? 1u : 0u);
    EXPECT_EQ(model.chatWindows.size(), role == "chat" ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, WindowRoleTest,
    ::testing::Values(RoleCase{"发送手机短信 - [shop1] 已绑定", kSmsControls, "sms"},
                      RoleCase{"发送手机短信 - [shop1]", kSmsControls, "sms"},
                      RoleCase{"发送手机短信 - [shop12] 已绑定", kSmsControls, ""},
                      // A customer named like the SMS window or the main window is a customer.
                      RoleCase{"发送手机短信 - [shop1] 已绑定 13800000000 - shop1", kChatControls,
                               "chat"},
                      RoleCase{"shop1-阿里旺旺2009 - shop1", kChatControls, "chat"},
                      RoleCase{"买家发送手机短信 - [shop1] 已绑定 - shop1", kChatControls, "chat"},
                      RoleCase{"shop1-阿里旺旺2009", {"FixedToolBar"}, "main"},
                      RoleCase{"x shop1-阿里旺旺2009", {"FixedToolBar"}, ""}));

// The window title ends in " - shop1", so the window is recorded as a chat and left visible.
TEST_F(DiscoveryTest, ACustomerNamedLikeTheSmsWindowStaysACustomer) {
    const std::string name = "发送手机短信 - [shop1] 已绑定 13800000000";
    client.login({});
    client.customerSays(name, "hi");
    watchPass();
    ASSERT_EQ(model.chatWindows.size(), 1u);
    EXPECT_EQ(model.chatWindows[0].customerName, name);
    EXPECT_THAT(model.smsWindows, IsEmpty());
    EXPECT_TRUE(desktop.isVisible(model.chatWindows[0].window));  // never hidden as SMS
}

// With an empty taobaoid, a main window of any account and a chat title are still recognised. The
// name is cut at the first "- ", as CustomerNameFromTitle does without an account.
TEST_F(DiscoveryTest, EmptyAccountStillRecognisesTheClientsWindows) {
    settings.taobaoid = "";
    const WindowHandle main = makeWindow("aliim.exe", "someone-阿里旺旺2009").window;
    makeWindow("aliim.exe", "tb-buyer - shop1");

    watchPass();
    EXPECT_EQ(model.mainWindow, main);
    EXPECT_THAT(names(model), ElementsAre("tb-buyer"));
    EXPECT_THAT(status,
                ElementsAre("检测到以\"\"登录的阿里旺旺2009.", "检测到与\"tb-buyer\"聊天窗口."));
}

// However many windows are checked, the pass asks the desktop for one process snapshot.
TEST_F(DiscoveryTest, WholePassTakesOneProcessSnapshot) {
    client.login({});
    for (const char* customer : {"a", "b", "c", "d"}) client.openChat(customer);
    makeWindow("notepad.exe", "notes");
    const int before = desktop.snapshotCount();

    watchPass();
    EXPECT_EQ(desktop.snapshotCount() - before, 1);
    EXPECT_EQ(model.chatWindows.size(), 4u);
}

// A desktop on which one window closes in the middle of the scan.
enum class VanishPoint { AfterEnumeration, AfterTitle };

// Destroys victim either right after the window list is taken or right after victim's title is
// read.
class VanishingDesktop : public sim::SimDesktop {
  public:
    std::vector<WindowHandle> topLevelWindows() override {
        auto windows = SimDesktop::topLevelWindows();
        if (point == VanishPoint::AfterEnumeration && victim != kNoWindow) destroyWindow(victim);
        return windows;
    }
    std::string windowTitle(WindowHandle window) override {
        std::string title = SimDesktop::windowTitle(window);
        if (point == VanishPoint::AfterTitle && window == victim) destroyWindow(victim);
        return title;
    }
    WindowHandle victim = kNoWindow;
    VanishPoint point = VanishPoint::AfterEnumeration;
};

class VanishingWindowTest : public test::WatchFixtureT<VanishingDesktop>,
                            public ::testing::WithParamInterface<VanishPoint> {};

// The vanished window leaves no record and no status line, and the windows before and after it are
// recorded in order. A second pass with no victim adds nothing.
TEST_P(VanishingWindowTest, WindowThatClosesMidScanIsNotRecorded) {
    const WindowHandle before = makeWindow("aliim.exe", "a - shop1").window;
    desktop.victim = makeWindow("aliim.exe", "gone - shop1", {"RichEditComponent"}).window;
    desktop.point = GetParam();
    const WindowHandle after = makeWindow("aliim.exe", "c - shop1").window;

    watchPass();
    ASSERT_EQ(model.chatWindows.size(), 2u);
    EXPECT_EQ(model.chatWindows[0].window, before);
    EXPECT_EQ(model.chatWindows[1].window, after);
    EXPECT_THAT(status, ElementsAre("检测到与\"a\"聊天窗口.", "检测到与\"c\"聊天窗口."));

    desktop.victim = kNoWindow;
    watchPass();
    EXPECT_EQ(model.chatWindows.size(), 2u);
    EXPECT_EQ(status.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Points, VanishingWindowTest,
                         ::testing::Values(VanishPoint::AfterEnumeration, VanishPoint::AfterTitle));

}  // namespace
}  // namespace pelmo::winaccess
