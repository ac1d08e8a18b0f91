#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "SoakFixture.h"

// A long seeded random run on the simulated desktop: customers write in bursts
// faster than the relay tick, their windows close and open again, the SMS window
// closes now and then, and the owner's phone answers through both channels, with
// stale and malformed replies among the answers. Every customer message must reach
// the phone exactly once and in order, and every valid reply must reach exactly the
// customer it names (a customer keeps his number for the day, so a reply to his
// closed chat may still find him when he writes again).
namespace pelmo::sim {
namespace {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;
using namespace test;

constexpr int kCustomers = 6;
// After a window opens, the customer waits until Pelmo has found it and read its
// first message (a window read for the first time gives its newest message only).
constexpr ms kOpeningQuiet = 8s;
// A customer closes only after this long without writing: everything forwarded.
constexpr ms kQuietBeforeClose = 30s;
// No close while a reply to the customer may still be on its way.
constexpr ms kReplyInFlight = 3s;
// An answer to the owner about a refused reply, and where its quote begins.
constexpr std::string_view kAnswerStart = "Pelmo：回复";
constexpr std::string_view kAnswerQuote = "）：";

struct Customer {
    std::string name;
    bool open = false;
    ms readyAt{0};
    ms lastSaid{0};
    ms nextBurst{0};
    int burstLeft = 0;
    int seq = 0;
    std::vector<std::string> written;   // message texts in order
    std::vector<std::string> received;  // message texts as the phone got them
    std::optional<int> number;          // the customer's chat number for the day
    ms replyInFlightUntil{0};
};

struct PlannedReply {
    ms due;
    std::string customer;
    int number;
    bool bySms;
};

class SoakTest : public SoakFixture, public ::testing::WithParamInterface<unsigned> {
  protected:
    void SetUp() override {
        startRun(GetParam());
        for (int i = 0; i < kCustomers; ++i) {
            Customer c;
            c.name = "cust" + std::to_string(i);
            customers.push_back(std::move(c));
        }
        putShopSettings("shop1-fetion", 0);
        doNow({{"do", "start"}});
        loginPrograms();
    }

    Customer* customerNamed(const std::string& name) {
        for (Customer& c : customers)
            if (c.name == name) return &c;
        return nullptr;
    }

    void say(Customer& c) {
        std::string text = "m" + std::to_string(c.seq++) + "好;";
        c.written.push_back(text);
        c.lastSaid = now();
        doNow({{"do", "chat.say"}, {"customer", c.name}, {"text", text}});
    }

    void actFor(Customer& c, bool writing) {
        if (!c.open) {
            if (writing && chance(0.003)) {
                say(c);  // the first message opens the window
                c.open = true;
                c.readyAt = now() + kOpeningQuiet;
                c.nextBurst = c.readyAt;
            }
            return;
        }
        if (now() < c.readyAt) return;
        if (writing && c.burstLeft == 0 && now() >= c.nextBurst) c.burstLeft = between(1, 6);
        if (c.burstLeft > 0 && chance(0.5)) {
            say(c);
            if (--c.burstLeft == 0) c.nextBurst = now() + ms{between(2000, 40000)};
        }
        if (c.burstLeft == 0 && now() - c.lastSaid > kQuietBeforeClose &&
            now() > c.replyInFlightUntil && chance(0.004)) {
            doNow({{"do", "chat.close"}, {"customer", c.name}});
            c.open = false;
        }
    }

    // Reads what the run printed since the last look.
    void takeOutput() {
        for (; seen < lines.size(); ++seen) {
            const Line& l = lines[seen];
            if (l["event"] == "phone") {
                const std::string text = l["text"].get<std::string>();
                if (text.rfind(kAnswerStart, 0) == 0) {
                    answers.push_back(text.substr(text.find(kAnswerQuote) + kAnswerQuote.size()));
                    continue;
                }
                auto f = parseForward(text);
                ASSERT_TRUE(f) << l.dump();
                Customer* c = customerNamed(f->name);
                ASSERT_NE(c, nullptr) << l.dump();
                // One number per customer for the day, never another's.
                if (!c->number) {
                    EXPECT_FALSE(numbersGiven.count(f->number)) << l.dump();
                    numbersGiven[f->number] = c->name;
                    c->number = f->number;
                }
                EXPECT_EQ(f->number, *c->number) << l.dump();
                for (std::string& m : splitMessages(f->text)) c->received.push_back(std::move(m));
                ++forwards;
                if (chance(0.7)) {
                    planned.push_back(
                        {now() + ms{between(1000, 20000)}, c->name, f->number, chance(0.5)});
                }
            } else if (l["event"] == "chat.sent") {
                delivered.push_back(l["customer"].get<std::string>() + ":" +
                                    l["text"].get<std::string>());
            }
        }
    }

    void sendReply(const PlannedReply& r) {
        Customer& c = *customerNamed(r.customer);
        const std::string id = std::to_string(replyCount++);
        std::string text;
        if (c.open && c.number == r.number) {
            text = std::to_string(r.number) + "#r" + id;
            expected.push_back(c.name + ":r" + id);
            replyNotes[expected.back()] =
                std::string(r.bySms ? "sms" : "fetion") + " at " + std::to_string(now().count());
            c.replyInFlightUntil = now() + kReplyInFlight;
        } else {
            // The window has closed since: the reply is stale, and reaches him only if
            // he opens the chat again before it is read.
            text = std::to_string(r.number) + "#stale" + id;
            staleTo["stale" + id] = c.name;
        }
        doNow({{"do", r.bySms ? "phone.sms" : "phone.fetion"}, {"text", text}});
    }

    // Replies that name no open chat or follow no convention.
    void sendNoise() {
        const std::string id = std::to_string(replyCount++);
        std::vector<std::string> oldNumbers;
        for (const Customer& c : customers) {
            if (!c.open && c.number) oldNumbers.push_back(std::to_string(*c.number));
        }
        const bool bySms = chance(0.5);
        std::string text;
        switch (between(0, 3)) {
            case 0: {
                const int pick = oldNumbers.empty() ? -1 : between(0, oldNumbers.size() - 1);
                text = pick < 0 ? "99999" : oldNumbers[pick];
                if (pick >= 0) staleTo["stale" + id] = numbersGiven.at(std::stoi(text));
                text += "#stale" + id;
                break;
            }
            case 1:
                text = "99999#stale" + id;
                break;
            case 2:
                text = bySms ? "x#bad" + id : "#bad" + id;  // on Fetion "x#" names chat 0
                break;
            default:
                text = bySms ? "x)#" : "bad" + id;
        }
        doNow({{"do", bySms ? "phone.sms" : "phone.fetion"}, {"text", text}});
    }

    std::vector<Customer> customers;
    std::vector<PlannedReply> planned;
    std::map<int, std::string> numbersGiven;
    // Stale replies by their text, and the customer whose number they name.
    std::map<std::string, std::string> staleTo;
    // What the owner's phone was answered, the reply each quotes.
    std::vector<std::string> answers;
    std::vector<std::string> expected;
    std::vector<std::string> delivered;
    std::map<std::string, std::string> replyNotes;
    int replyCount = 0;
    int forwards = 0;
};

TEST_P(SoakTest, EveryMessageReachesThePhoneOnceAndEveryReplyItsCustomer) {
    const ms runEnd = 3h;
    const ms writingEnd = runEnd - 3min;
    const ms replyingEnd = runEnd - 1min;
    for (ms t = kSoakStep; t <= runEnd; t += kSoakStep) {
        runner->runUntil(t);
        takeOutput();
        const bool writing = t < writingEnd;
        for (Customer& c : customers) actFor(c, writing);
        if (writing && chance(0.001)) {
            // At its own moment; often just when a forwarding step (every ten
            // seconds) is sending.
            const ms untilForward = 10s - ms{now().count() % 10000};
            const ms delay = chance(0.5) ? untilForward + ms{between(0, 300)} : ms{between(0, 99)};
            runner->desktop().schedule(delay, [this] {
                if (runner->client()) runner->client()->closeSmsWindow();
            });
        }
        if (t < replyingEnd) {
            std::vector<PlannedReply> due;
            std::erase_if(planned, [&](const PlannedReply& r) {
                if (r.due > t) return false;
                due.push_back(r);
                return true;
            });
            for (const PlannedReply& r : due) sendReply(r);
            if (chance(0.002)) sendNoise();
        }
        if (HasFatalFailure()) return;
    }
    takeOutput();

    int written = 0;
    for (const Customer& c : customers) {
        // Messages carry their number: the phone's list must be 0, 1, 2 ... in order.
        std::vector<std::string> lost;
        std::vector<std::string> extra;
        std::size_t next = 0;
        for (const std::string& m : c.received) {
            while (next < c.written.size() && c.written[next] != m)
                lost.push_back(c.written[next++]);
            if (next < c.written.size()) {
                ++next;
            } else {
                extra.push_back(m);
            }
        }
        while (next < c.written.size()) lost.push_back(c.written[next++]);
        EXPECT_THAT(lost, ::testing::IsEmpty()) << c.name << " messages never forwarded";
        EXPECT_THAT(extra, ::testing::IsEmpty())
            << c.name << " messages forwarded twice or out of order";
        written += static_cast<int>(c.written.size());
    }
    // Each valid reply once, at its customer; nothing else.
    std::multiset<std::string> got(delivered.begin(), delivered.end());
    std::vector<std::string> missing;
    for (const std::string& e : expected) {
        auto it = got.find(e);
        if (it == got.end()) {
            missing.push_back(e + " (" + replyNotes[e] + ")");
        } else {
            got.erase(it);
        }
    }
    EXPECT_THAT(missing, ::testing::IsEmpty());
    // A stale reply reaches no one but the customer whose number it names.
    std::erase_if(got, [this](const std::string& d) {
        const auto colon = d.find(':');
        const auto to = staleTo.find(d.substr(colon + 1));
        return to != staleTo.end() && to->second == d.substr(0, colon);
    });
    EXPECT_THAT(got, ::testing::IsEmpty());
    // The stale and malformed replies are answered, each once; the valid ones never.
    std::set<std::string> answered;
    for (const std::string& quote : answers) {
        EXPECT_TRUE(quote.find("stale") != std::string::npos ||
                    quote.find("bad") != std::string::npos || quote == "x)#")
            << quote;
        if (quote != "x)#") {
            EXPECT_TRUE(answered.insert(quote).second) << quote << " answered twice";
        }
    }

    // The run was what it claims to be: the SMS window was closed and found again.
    int smsWindowsFound = 0;
    for (const Line& l : lines)
        if (l["event"] == "status" && l["text"] == "检测到发送手机短信窗口。") ++smsWindowsFound;
    EXPECT_GT(smsWindowsFound, 10);
    EXPECT_GT(written, 3000);
    EXPECT_GT(forwards, 500);
    EXPECT_GT(expected.size(), 300u);
    EXPECT_GT(answers.size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest, ::testing::Values(20101u, 77u));

}  // namespace
}  // namespace pelmo::sim
