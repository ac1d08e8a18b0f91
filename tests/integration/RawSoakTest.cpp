#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "SoakFixture.h"

// A long seeded run of raw traffic, as a new user meets it: customers who write
// several lines the moment their chat opens, chats closed right after a message, the
// SMS window and the Fetion chat window closing and reopening, the chat client and
// Fetion restarting, the SMS balance running out and coming back, replies through
// both channels in the same tick, and names with odd white space or that imitate the
// SMS window's title. The promise is the assertion: every customer message the status
// shows as read is forwarded exactly once and in order, or a status line names it;
// every reply goes to the chat it names or a status line names it; nothing else is
// typed into a chat.
namespace pelmo::sim {
namespace {

using ms = std::chrono::milliseconds;
using namespace std::chrono_literals;
using namespace test;

constexpr int kCustomers = 50;
// A relay tick comes within this long of anything on a page.
constexpr ms kTickSlack = 600ms;

struct Customer {
    std::string name;
    bool open = false;
    std::vector<std::string> written;
    std::optional<int> number;         // of the open window, once a forward showed it
    std::vector<std::string> session;  // written since the window opened
    ms sessionStart{0};
    ms nextWrite{0};
};

struct PlannedReply {
    ms due;
    int number;
    std::string customer;
    bool bySms;
};

struct Params {
    unsigned seed;
    int channel;  // 0 SMS, 1 Fetion
};

void PrintTo(const Params& p, std::ostream* os) {
    *os << "seed " << p.seed << (p.channel == 0 ? " sms" : " fetion");
}

class RawSoakTest : public SoakFixture, public ::testing::WithParamInterface<Params> {
  protected:
    void SetUp() override {
        startRun(GetParam().seed);
        const std::vector<std::string> odd = {
            "odd  name",   "tab\tname", "发送手机短信 - [shop1] 已绑定 13800000000",
            "a - shop1 b", "tb-buyer",  "shop1-阿里旺旺2009"};
        for (int i = 0; i < kCustomers; ++i) {
            Customer c;
            c.name = i < static_cast<int>(odd.size()) ? odd[i] : "cust" + std::to_string(i);
            customers.push_back(std::move(c));
        }
        putShopSettings("My Shop", GetParam().channel);
        loginPrograms();
        doNow({{"do", "start"}});
    }

    bool clientUp() const { return runner->client() && runner->client()->loggedIn(); }

    void say(int index) {
        Customer& c = customers[index];
        const std::string text =
            "c" + std::to_string(index) + "-" + std::to_string(c.written.size()) + "好;";
        if (!c.open) c.sessionStart = now();
        c.written.push_back(text);
        c.session.push_back(text);
        writtenAt[text] = now();
        owner[text] = index;
        doNow({{"do", "chat.say"}, {"customer", c.name}, {"text", text}});
        c.open = true;
    }

    void actFor(int index) {
        Customer& c = customers[index];
        if (!clientUp() || now() < c.nextWrite) return;
        if (!c.open && !chance(0.002)) return;
        if (c.open && !chance(0.01)) return;
        // A burst, at once: a chat that just opened gets it before any watch pass.
        for (int n = between(1, 4); n > 0; --n) say(index);
        c.nextWrite = now() + ms{between(500, 30000)};
        if (chance(0.15)) {
            // Closed right after the message.
            doNow({{"do", "chat.close"}, {"customer", c.name}});
            closeChat(c);
        }
    }

    // A message Pelmo could not read: its window went before a relay tick that came
    // after the message was written and after a watch pass had found the window (a
    // forwarding step that blocks holds the ticks back).
    void closeChat(Customer& c) {
        const ms tick = runner->lastRelayTick();
        const auto foundAt = detected.find(c.name);
        const bool found = foundAt != detected.end() && foundAt->second >= c.sessionStart &&
                           tick > foundAt->second;
        for (const std::string& m : c.session) {
            if (!found || tick <= writtenAt[m]) unreadable.insert(m);
        }
        c.session.clear();
        c.open = false;
        c.number.reset();
    }

    void worldAccidents() {
        if (chance(0.0004)) {
            if (clientUp()) {
                doNow({{"do", "client.logout"}});
                for (Customer& c : customers) closeChat(c);
                clientDownUntil = now() + ms{between(2000, 40000)};
            }
        }
        if (!clientUp() && now() >= clientDownUntil) {
            doNow({{"do", "client.login"}, {"smsLeft", smsLeft}});
        }
        if (clientUp() && chance(0.0008)) doNow({{"do", "sms.close"}});
        if (clientUp() && chance(0.0005)) {
            smsLeft = 0;
            doNow({{"do", "sms.balance"}, {"smsLeft", 0}});
            balanceBackAt = now() + ms{between(5000, 60000)};
        }
        if (smsLeft == 0 && now() >= balanceBackAt && clientUp()) {
            smsLeft = 1000000;
            doNow({{"do", "sms.balance"}, {"smsLeft", smsLeft}});
        }
        if (chance(0.0008)) {
            doNow({{"do", "fetion.chat.close"}});
            fetionCloses.push_back(step);
            // Often reopened within one watch interval.
            fetionBackAt = now() + ms{chance(0.5) ? between(100, 3000) : between(5000, 30000)};
            fetionDown = true;
        }
        if (chance(0.0002) && !fetionDown) {
            doNow({{"do", "fetion.logout"}});
            fetionCloses.push_back(step);
            fetionBackAt = now() + ms{between(100, 20000)};
            fetionDown = true;
        }
        if (fetionDown && now() >= fetionBackAt) {
            doNow({{"do", "fetion.login"}});
            doNow({{"do", "fetion.chat.open"}});
            fetionDown = false;
            fetionOpenedAt = now();
        }
    }

    // Everything up for the last minutes, so every queued text can go out.
    void restoreWorld() {
        if (!clientUp()) doNow({{"do", "client.login"}, {"smsLeft", 1000000}});
        smsLeft = 1000000;
        doNow({{"do", "sms.balance"}, {"smsLeft", smsLeft}});
        doNow({{"do", "fetion.login"}});
        doNow({{"do", "fetion.chat.open"}});
        fetionDown = false;
    }

    void takeOutput() {
        for (; seen < lines.size(); ++seen) {
            const Line& l = lines[seen];
            const std::string event = l["event"];
            if (event == "phone") {
                const std::string text = l["text"];
                if (text.rfind("Pelmo提醒：", 0) == 0) {
                    ++ownerNotices;
                    continue;
                }
                if (text.rfind("Pelmo：回复", 0) == 0) {
                    const std::string quote =
                        text.substr(text.find("）：") + std::string("）：").size());
                    // "可能未送出": typed, and not seen on its page.
                    (text.rfind("Pelmo：回复未送出", 0) == 0 ? answers : maybeAnswers)
                        .push_back(quote);
                    continue;
                }
                auto f = parseForward(text, "c");
                ASSERT_TRUE(f) << l.dump();
                ++forwards;
                for (const std::string& m : splitMessages(f->text)) {
                    auto it = owner.find(m);
                    ASSERT_NE(it, owner.end()) << l.dump();
                    forwarded[it->second].push_back(m);
                    Customer& c = customers[it->second];
                    // The name carried is the customer's (as the title gives it).
                    EXPECT_EQ(f->name, c.name) << l.dump();
                    if (c.open && !c.number) c.number = f->number;
                }
                if (chance(0.6)) {
                    const int index = owner[splitMessages(f->text).front()];
                    // The owner answers through the channel that brought the text; with
                    // the SMS channel, through Fetion now and then as well.
                    const bool bySms = l["channel"] == "sms" && chance(0.7);
                    planned.push_back(
                        {now() + ms{between(500, 15000)}, f->number, customers[index].name, bySms});
                }
            } else if (event == "chat.sent") {
                sent.push_back({l["customer"], l["text"]});
            } else if (event == "status") {
                const std::string text = l["text"];
                statusText += text;
                statusText += '\n';
                // "<sender>(<date time>)说:<text>": a message read.
                const std::string saidMark = ")说:";
                if (auto said = text.find(saidMark); said != std::string::npos) {
                    const std::string m = text.substr(said + saidMark.size());
                    if (owner.contains(m)) read.insert(m);
                }
                // A chat window found by a watch pass.
                const std::string foundMark = "检测到与\"";
                const std::string foundEnd = "\"聊天窗口.";
                if (text.rfind(foundMark, 0) == 0 && text.ends_with(foundEnd)) {
                    detected[text.substr(foundMark.size(),
                                         text.size() - foundMark.size() - foundEnd.size())] =
                        ms{l["at"].get<long>()};
                }
                // A text that may not have gone out, named with its messages.
                const std::string maybeLost = "可能未转发：";
                if (auto maybe = text.find(maybeLost); maybe != std::string::npos) {
                    for (std::string& m : splitMessages(text.substr(maybe + maybeLost.size()))) {
                        namedMessages.insert(std::move(m));
                    }
                }
            }
        }
    }

    void sendDueReplies() {
        std::vector<PlannedReply> due;
        std::erase_if(planned, [&](const PlannedReply& r) {
            if (r.due > now()) return false;
            due.push_back(r);
            return true;
        });
        for (const PlannedReply& r : due) {
            const std::string id = "r" + std::to_string(replyCount++);
            std::string body = id;
            switch (between(0, 3)) {
                case 0:
                    body += "#订单#12345已发";
                    break;
                case 1:
                    body += " 明天 9:30";
                    break;
                case 2:
                    if (!r.bySms) body += "\r\n营业时间 9:00-22:00";
                    break;
                default:
                    break;
            }
            replyTarget[id] = r.customer;
            replyNotes[id] = id + " to " + std::to_string(r.number) + " " + r.customer + " at " +
                             std::to_string(now().count()) + (r.bySms ? " sms" : " fetion");
            replyBody[id] = body;
            const bool reachable = r.bySms ? clientUp() : !fetionDown;
            if (reachable) sentReplies.push_back(id);
            replySentAt[id] = r.bySms ? ms{-1} : now();
            replySentStep[id] = step;
            replyWindowOpenedAt[id] = fetionOpenedAt;
            doNow({{"do", r.bySms ? "phone.sms" : "phone.fetion"},
                   {"text", std::to_string(r.number) + "#" + body}});
        }
        if (chance(0.002)) {
            // Text that is no reply, through either channel.
            const bool bySms = GetParam().channel == 0 && chance(0.5);
            doNow({{"do", bySms ? "phone.sms" : "phone.fetion"},
                   {"text", chance(0.5) ? "好的 9:30" : "x#不是回复"}});
        }
    }

    std::vector<Customer> customers;
    std::map<std::string, int> owner;  // message text to customer
    std::map<int, std::vector<std::string>> forwarded;
    std::set<std::string> read;
    std::set<std::string> namedMessages;
    std::map<std::string, ms> writtenAt;
    std::set<std::string> unreadable;    // its window went before Pelmo could read it
    std::map<std::string, ms> detected;  // customer to when a pass last found the window
    std::string statusText;
    std::vector<PlannedReply> planned;
    std::map<std::string, std::string> replyTarget;
    std::map<std::string, std::string> replyBody;
    std::map<std::string, std::string> replyNotes;
    std::map<std::string, ms> replySentAt;  // Fetion replies only
    std::map<std::string, ms> replySentStep;
    std::map<std::string, ms> replyWindowOpenedAt;
    std::vector<ms> fetionCloses;  // steps
    // The step the soak acts at. A window closed at a step was open for the timers due
    // up to it, however far a timer that waits (a forward typing into Fetion) ran the
    // runner's clock ahead: those due after the step have not run yet.
    ms step{0};
    ms fetionOpenedAt{0};
    // Whether the Fetion chat window went away before Pelmo could read the reply: before
    // the next tick, or before a watch pass had found the window.
    bool closedBeforeRead(const std::string& id) const {
        const ms at = replySentAt.at(id);
        if (at < ms{0}) return false;
        const ms found{(replyWindowOpenedAt.at(id).count() / 5000 + 1) * 5000};
        const ms deadline = std::max(at + kTickSlack, found);
        return std::any_of(fetionCloses.begin(), fetionCloses.end(),
                           [&](ms c) { return c >= replySentStep.at(id) && c <= deadline; });
    }
    std::vector<std::string> sentReplies;  // reply ids the phone could send
    struct Sent {
        std::string customer;
        std::string text;
    };
    std::vector<Sent> sent;
    int replyCount = 0;
    int forwards = 0;
    int ownerNotices = 0;
    // What the owner's phone was answered about replies that did not go, and that may
    // not have gone: the reply each quotes.
    std::vector<std::string> answers;
    std::vector<std::string> maybeAnswers;
    int smsLeft = 1000000;
    ms clientDownUntil{0};
    ms balanceBackAt{0};
    ms fetionBackAt{0};
    bool fetionDown = false;
};

TEST_P(RawSoakTest, EveryMessageReadIsForwardedOnceInOrderOrNamed) {
    const auto started = std::chrono::steady_clock::now();
    const ms runEnd = 4h;
    const ms writingEnd = runEnd - 5min;
    for (ms t = kSoakStep; t <= runEnd; t += kSoakStep) {
        runner->runUntil(t);
        step = t;
        takeOutput();
        if (HasFatalFailure()) return;
        if (t < writingEnd) {
            for (int i = 0; i < kCustomers; ++i) actFor(i);
            worldAccidents();
            sendDueReplies();
        } else if (t == writingEnd) {
            restoreWorld();
        }
        if (HasFatalFailure()) return;
    }
    takeOutput();

    // Messages: each read one forwarded once, in order, or named by a status line.
    int written = 0;
    int lost = 0;
    int duplicated = 0;
    int outOfOrder = 0;
    int named = 0;
    int unread = 0;
    int goneUnread = 0;
    for (int i = 0; i < kCustomers; ++i) {
        const Customer& c = customers[i];
        written += static_cast<int>(c.written.size());
        const std::vector<std::string>& got = forwarded[i];
        std::map<std::string, int> times;
        for (const std::string& m : got) ++times[m];
        for (const auto& [m, n] : times) duplicated += n - 1;
        std::size_t at = 0;
        for (const std::string& m : got) {
            while (at < c.written.size() && c.written[at] != m) ++at;
            if (at == c.written.size()) {
                ++outOfOrder;
                break;
            }
        }
        for (const std::string& m : c.written) {
            if (!read.contains(m)) {
                if (unreadable.contains(m)) {
                    ++goneUnread;
                } else {
                    ++unread;
                    ADD_FAILURE() << c.name << ": " << m << " never read (written at "
                                  << writtenAt[m].count() << " ms)";
                }
                continue;
            }
            if (times.contains(m)) continue;
            if (namedMessages.contains(m)) {
                ++named;
            } else {
                ++lost;
                ADD_FAILURE() << c.name << ": " << m << " read but never forwarded";
            }
        }
    }
    EXPECT_EQ(duplicated, 0);
    EXPECT_EQ(outOfOrder, 0);

    // Replies: each to the customer it names, or named by a status line; nothing else
    // typed into a chat.
    int misdelivered = 0;
    std::set<std::string> delivered;
    for (const Sent& s : sent) {
        const std::string id = s.text.substr(0, s.text.find_first_of(" #\r"));
        auto target = replyTarget.find(id);
        if (target == replyTarget.end() || s.text != replyBody[id] ||
            target->second != s.customer || !delivered.insert(id).second) {
            ++misdelivered;
            ADD_FAILURE() << "typed into " << s.customer << ": " << s.text;
        }
    }
    int repliesLost = 0;
    int repliesGoneWithWindow = 0;
    for (const std::string& id : sentReplies) {
        if (delivered.contains(id)) continue;
        if (closedBeforeRead(id)) {
            ++repliesGoneWithWindow;
            continue;
        }
        // A status line names the reply's text, or the reply never reached the desktop
        // (its channel's program went away before it was read).
        if (statusText.find("：" + replyBody[id] + "\n") == std::string::npos) {
            if (++repliesLost < 5) std::cout << "unaccounted " << replyNotes[id] << "\n";
        }
    }
    EXPECT_EQ(misdelivered, 0);
    EXPECT_EQ(repliesLost, 0);
    // Each reply is answered once at most; one said not to have gone was not typed.
    std::set<std::string> answered;
    for (const auto* list : {&answers, &maybeAnswers}) {
        for (const std::string& quote : *list) {
            const std::string id = quote.substr(0, quote.find_first_of(" #\r…"));
            if (!replyTarget.contains(id)) continue;  // a text that was no reply
            EXPECT_TRUE(answered.insert(id).second) << quote << " answered twice";
            if (list == &answers) {
                EXPECT_FALSE(delivered.contains(id)) << quote << " was typed";
            }
        }
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[ figures  ] seed " << GetParam().seed << " channel " << GetParam().channel
              << ": " << written << " messages, " << kCustomers << " customers, " << read.size()
              << " read, " << forwards << " forwards, " << lost << " lost, " << duplicated
              << " duplicated, " << outOfOrder << " out of order, " << named
              << " named by a status line, " << goneUnread
              << " in windows closed before Pelmo could read them, " << unread << " never read; "
              << sentReplies.size() << " replies, " << delivered.size() << " delivered, "
              << misdelivered << " misdelivered, " << repliesLost << " unaccounted, "
              << repliesGoneWithWindow << " gone with a Fetion window closed before a tick; "
              << ownerNotices << " owner notices, " << answers.size() << " answers to the owner ("
              << maybeAnswers.size() << " of replies typed and not seen); " << seconds << " s\n";
    // The run was what it claims to be.
    EXPECT_GT(written, 8000);
    EXPECT_GT(static_cast<int>(read.size()), written * 8 / 10);
    EXPECT_GT(delivered.size(), 1000u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RawSoakTest,
                         ::testing::Values(Params{20101u, 0}, Params{4242u, 1}));

}  // namespace
}  // namespace pelmo::sim
