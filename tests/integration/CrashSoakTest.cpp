/*
 * SetUp seeds the run with the test parameter, creates twelve customers, writes the shop settings,
 * logs in and starts monitoring. The test then steps the runner by kSoakStep. After each step
 * takeOutput turns new output lines into ledgers: messages forwarded per customer, replies typed,
 * status text and messages excused as maybe lost. Customers, the SMS balance, planned replies and
 * kills and launches then act on that step. In the last ten minutes nothing new is written; Pelmo
 * is relaunched and the balance restored so pending work can drain, and the ledgers are checked
 * against what was written and sent.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SoakFixture.h"

// A long seeded run in which Pelmo is killed at random instants (at once, right after
// it posts Enter, or as it waits) and launched again 0-120 s later, while customers
// write bursts in new chats, chats close, the owner answers through both channels and
// the SMS balance runs out now and then. The promise across the restarts: every
// customer message reaches the phone exactly once and in order, or a status line
// names it; every reply reaches the customer it names at most once; nothing else is
// typed into a chat.
namespace pelmo::sim {
namespace {

using ms = std::chrono::milliseconds;
using namespace std::chrono_literals;
using namespace test;

// Customer indexes run from 0 to kCustomers - 1 and are used as keys in owner and forwarded.
constexpr int kCustomers = 12;

struct Customer {
    std::string name;
    bool open = false;
    std::vector<std::string> written;
    std::vector<std::string> unread;  // written and not yet shown as read
    // Earliest simulated time this customer may start another burst.
    ms nextWrite{0};
};

class CrashSoakTest : public SoakFixture, public ::testing::WithParamInterface<unsigned> {
  protected:
    void SetUp() override {
        startRun(GetParam());
        for (int i = 0; i < kCustomers; ++i) {
            Customer c;
            c.name = "cust" + std::to_string(i);
            customers.push_back(std::move(c));
        }
        putShopSettings("shop1-fetion", 0);
        loginPrograms();
        doNow({{"do", "start"}});
    }

    void say(int index) {
        Customer& c = customers[index];
        // Each text is unique and can be traced back: customer 3's sixth message is "c3-5好;". The
        // ";" ends each message, and owner maps the text back to its writer.
        const std::string text =
            "c" + std::to_string(index) + "-" + std::to_string(c.written.size()) + "好;";
        c.written.push_back(text);
        c.unread.push_back(text);
        owner[text] = index;
        doNow({{"do", "chat.say"}, {"customer", c.name}, {"text", text}});
        c.open = true;
    }

    void actFor(int index) {
        Customer& c = customers[index];
        if (now() < c.nextWrite) return;
        // At each step a closed chat starts a burst with a 0.2% chance and an open one with a 1%
        // chance. A burst has 1 to 4 messages and is followed by a pause of 0.5 to 30 s.
        if (!c.open ? chance(0.002) : chance(0.01)) {
            for (int n = between(1, 4); n > 0; --n) say(index);
            c.nextWrite = now() + ms{between(500, 30000)};
        }
        // A chat closes only once Pelmo has read all of it: what a window closed
        // unread took with it was never on a page Pelmo saw.
        if (c.open && c.unread.empty() && running() && chance(0.002)) {
            doNow({{"do", "chat.close"}, {"customer", c.name}});
            c.open = false;
        }
    }

    bool running() const { return runner->running(); }

    void killsAndLaunches() {
        if (running() && now() >= nextKill) {
            // 0 kills outright, 1 kills right after Pelmo posts Enter and 2 kills while it waits;
            // killsAfterEnter counts case 1.
            const int how = between(0, 2);
            if (how == 0) {
                doNow({{"do", "pelmo.kill"}});
            } else {
                doNow({{"do", "pelmo.kill"}, {"during", how == 1 ? "enter" : "wait"}});
            }
            ++kills;
            if (how == 1) ++killsAfterEnter;
            // The next kill comes 1 to 10 minutes later.
            nextKill = now() + ms{between(60000, 600000)};
        }
        // The first step that finds Pelmo down picks a relaunch 0 to 120 s later. downSince is
        // cleared on launch, so the next outage picks a fresh delay.
        if (!running() && !downSince) {
            downSince = now();
            launchAt = now() + ms{between(0, 120000)};
        }
        if (!running() && now() >= launchAt) {
            doNow({{"do", "pelmo.launch"}});
            downSince.reset();
            ++launches;
        }
    }

    void world() {
        // The balance runs out with a 0.03% chance per step and comes back 5 to 90 s later.
        if (chance(0.0003) && smsLeft > 0) {
            smsLeft = 0;
            doNow({{"do", "sms.balance"}, {"smsLeft", 0}});
            balanceBackAt = now() + ms{between(5000, 90000)};
        }
        if (smsLeft == 0 && now() >= balanceBackAt) {
            smsLeft = 1000000;
            doNow({{"do", "sms.balance"}, {"smsLeft", smsLeft}});
        }
    }

    void takeOutput() {
        // seen persists across calls, so each output line is handled exactly once.
        for (; seen < lines.size(); ++seen) {
            const Line& l = lines[seen];
            const std::string event = l["event"];
            if (event == "phone") {
                const std::string text = l["text"];
                // Owner notices are not customer forwards and are left out of the ledgers.
                if (text.rfind("Pelmo提醒：", 0) == 0) continue;
                auto f = parseForward(text, "c");
                ASSERT_TRUE(f) << l.dump();
                // A forward may carry several messages; each must be one that a customer wrote, or
                // the run aborts.
                for (const std::string& m : splitMessages(f->text)) {
                    auto it = owner.find(m);
                    ASSERT_NE(it, owner.end()) << l.dump();
                    forwarded[it->second].push_back(m);
                    ++messagesForwarded;
                    // Half of the messages forwarded from open chats plan a reply 0.5 to 20 s
                    // later, sent by SMS or Fetion at even odds.
                    if (customers[it->second].open && chance(0.5)) {
                        planned.push_back({now() + ms{between(500, 20000)}, f->number,
                                           customers[it->second].name, chance(0.5)});
                    }
                }
            } else if (event == "chat.sent") {
                sent.push_back({l["customer"], l["text"]});
            } else if (event == "status") {
                const std::string text = l["text"];
                statusText += text + "\n";
                // A status line naming messages as maybe not forwarded excuses them from the check
                // at the end.
                const std::string maybeLost = "可能未转发：";
                if (auto maybe = text.find(maybeLost); maybe != std::string::npos) {
                    for (std::string& m : splitMessages(text.substr(maybe + maybeLost.size())))
                        namedMessages.insert(std::move(m));
                }
                // A status line reporting what a customer said looks up the text after the marker
                // and, if it is a known message, drops it from that customer's unread list.
                if (auto said = text.find(")说:"); said != std::string::npos) {
                    const std::string m = text.substr(said + 4);
                    if (auto it = owner.find(m); it != owner.end()) {
                        std::erase(customers[it->second].unread, m);
                    }
                }
            }
        }
    }

    struct PlannedReply {
        ms due;
        int number;
        std::string customer;
        bool bySms;
    };
    void sendDueReplies() {
        // Each due reply gets a new id and goes as "number#id", so a forward numbered 2 with id r7
        // sends "2#r7". replyTarget keeps the customer it must reach, and erase_if drops the
        // replies it sent.
        std::erase_if(planned, [&](const PlannedReply& r) {
            if (r.due > now()) return false;
            const std::string id = "r" + std::to_string(replyCount++);
            replyTarget[id] = r.customer;
            doNow({{"do", r.bySms ? "phone.sms" : "phone.fetion"},
                   {"text", std::to_string(r.number) + "#" + id}});
            return true;
        });
    }

    std::vector<Customer> customers;
    // Maps each message text to the index of the customer who wrote it.
    std::map<std::string, int> owner;
    // Messages seen on the phone for each customer, in arrival order, for the order check.
    std::map<int, std::vector<std::string>> forwarded;
    std::vector<PlannedReply> planned;
    // Maps each reply id to the customer it names; every typed text must be one of these ids.
    std::map<std::string, std::string> replyTarget;
    struct Sent {
        std::string customer;
        std::string text;
    };
    std::vector<Sent> sent;
    std::string statusText;
    // Messages a status line named as maybe not forwarded.
    std::set<std::string> namedMessages;
    int replyCount = 0;
    int kills = 0;
    int killsAfterEnter = 0;
    int launches = 0;
    int messagesForwarded = 0;
    // Mirrors the balance last given to the runner; 0 means that texts are held.
    int smsLeft = 1000000;
    ms balanceBackAt{0};
    // The first kill comes 30 s into the run.
    ms nextKill{30000};
    ms launchAt{0};
    std::optional<ms> downSince;
};

TEST_P(CrashSoakTest, EveryMessageGoesOnceInOrderAndNoReplyTwiceAcrossKills) {
    // The run lasts three hours, and writing stops ten minutes before the end so the last messages
    // and replies can drain.
    const ms runEnd = 3h;
    const ms writingEnd = runEnd - 10min;
    for (ms t = kSoakStep; t <= runEnd; t += kSoakStep) {
        runner->runUntil(t);
        takeOutput();
        // An ASSERT inside a helper only leaves the helper, so the test checks for a fatal failure
        // and stops here.
        if (HasFatalFailure()) return;
        if (t < writingEnd) {
            for (int i = 0; i < kCustomers; ++i) actFor(i);
            world();
            sendDueReplies();
            killsAndLaunches();
        } else if (!running()) {
            doNow({{"do", "pelmo.launch"}});
            ++launches;
        } else if (smsLeft == 0) {
            smsLeft = 1000000;
            doNow({{"do", "sms.balance"}, {"smsLeft", smsLeft}});
        }
        if (HasFatalFailure()) return;
    }
    takeOutput();

    int written = 0;
    for (int i = 0; i < kCustomers; ++i) {
        const Customer& c = customers[i];
        written += static_cast<int>(c.written.size());
        const std::vector<std::string>& got = forwarded[i];
        std::vector<std::string> expected;
        // A message a status line names as maybe not forwarded may be missing.
        for (const std::string& m : c.written) {
            // A named message is dropped from the expected list only if it never arrived. If c0
            // writes a, b and c and b is named and missing, a and c are expected; if b arrived
            // anyway, all three are expected, so the order is still checked.
            if (!namedMessages.contains(m) || std::find(got.begin(), got.end(), m) != got.end())
                expected.push_back(m);
        }
        EXPECT_EQ(got, expected) << c.name;
    }
    std::set<std::string> delivered;
    for (const Sent& s : sent) {
        auto target = replyTarget.find(s.text);
        // Any typed text that is not a reply id is something typed into a chat that should not
        // have been.
        ASSERT_NE(target, replyTarget.end()) << "typed into " << s.customer << ": " << s.text;
        EXPECT_EQ(target->second, s.customer) << s.text;
        // insert fails for an id already typed, which catches a reply typed twice.
        EXPECT_TRUE(delivered.insert(s.text).second) << "typed twice: " << s.text;
    }
    // A reply not typed is named by a status line.
    for (const auto& [id, customer] : replyTarget) {
        if (!delivered.contains(id)) {
            // An untyped reply's id must appear somewhere in the status text.
            EXPECT_NE(statusText.find(id), std::string::npos) << id << " to " << customer;
        }
    }
    // More than five kills shows the run really crossed restarts.
    EXPECT_GT(kills, 5);
    std::cout << "[ figures  ] seed " << GetParam() << ": " << written << " messages, "
              << messagesForwarded << " forwarded, " << kills << " kills (" << killsAfterEnter
              << " right after an Enter), " << launches << " launches, " << replyCount
              << " replies sent, " << delivered.size() << " typed\n";
}

// Each seed gives a different but repeatable run.
INSTANTIATE_TEST_SUITE_P(Seeds, CrashSoakTest, ::testing::Values(2718u, 31337u));

}  // namespace
}  // namespace pelmo::sim
