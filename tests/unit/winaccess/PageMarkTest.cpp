/*
 * Tests PageMark, which records the nodes a read passed on its way from a document to the newest
 * message and later tells, through holds, whether the same document still has exactly those nodes
 * there. The fake Node and Document compare nodes by identity, and they count each lastChild and
 * previousSibling call so a test can check what a check costs. ChatPage builds a container with
 * two messages followed by a notice, along with the mark of a read that found the second message.
 * Each test changes that tree, or asks with another document or message id, and expects holds to
 * turn false.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "winaccess/PageMark.h"

namespace pelmo::winaccess {
namespace {

using platform::HtmlNodePtr;

// A page whose nodes tell each other apart, as a page reached over COM does, and
// count the calls made on them.
struct Counter {
    // Every node of one page shares this counter by reference; only lastChild and previousSibling
    // raise it.
    int calls = 0;
};

// A node owns its children through shared pointers and points to its parent by a raw pointer;
// enable_shared_from_this lets detach find its own entry in the parent's list.
class Node : public platform::HtmlNode, public std::enable_shared_from_this<Node> {
  public:
    Node(std::string id, Counter& c) : id_(std::move(id)), count_(c) {}

    std::shared_ptr<Node> add(std::string id) {
        auto child = std::make_shared<Node>(std::move(id), count_);
        child->parent_ = this;
        children_.push_back(child);
        return child;
    }
    // Puts a new node before the given child.
    std::shared_ptr<Node> insertBefore(const std::shared_ptr<Node>& before, std::string id) {
        auto child = std::make_shared<Node>(std::move(id), count_);
        child->parent_ = this;
        // If before is not a child, find gives end and the new node is appended.
        children_.insert(std::find(children_.begin(), children_.end(), before), child);
        return child;
    }
    // Needs a parent: it dereferences parent_ before removing itself.
    void detach() {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), shared_from_this()));
        parent_ = nullptr;
    }
    const std::string& idValue() const { return id_; }
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }

    HtmlNodePtr lastChild() const override {
        ++count_.calls;
        return children_.empty() ? nullptr : children_.back();
    }
    HtmlNodePtr previousSibling() const override {
        ++count_.calls;
        if (!parent_) return nullptr;
        const auto& s = parent_->children_;
        // A linear scan starting at index 1, so a first child, or a node not in its parent's list,
        // gives null.
        for (size_t i = 1; i < s.size(); ++i) {
            if (s[i].get() == this) return s[i - 1];
        }
        return nullptr;
    }
    // Only the id differs between nodes; the other getters return fixed values.
    HtmlNodePtr nextSibling() const override { return nullptr; }
    std::optional<std::string> id() const override { return id_; }
    std::optional<std::string> tagName() const override { return "DIV"; }
    std::optional<std::string> innerText() const override { return ""; }
    std::optional<std::vector<HtmlNodePtr>> all() const override { return std::nullopt; }
    std::optional<bool> hasChildNodes() const override { return !children_.empty(); }
    std::optional<std::string> attribute(std::string_view) const override { return std::nullopt; }
    // Identity is what lets a mark tell a node from a lookalike with the same id.
    bool sameNode(const platform::HtmlNode& other) const override { return this == &other; }

  private:
    std::string id_;
    Counter& count_;
    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
};

class Document : public platform::HtmlDocument {
  public:
    explicit Document(std::shared_ptr<Node> body) : body_(std::move(body)) {}
    // Only the body's direct children are searched, and the first match wins.
    HtmlNodePtr getElementById(std::string_view id) const override {
        for (const auto& c : body_->children()) {
            if (c->idValue() == id) return c;
        }
        return nullptr;
    }
    std::optional<std::vector<HtmlNodePtr>> all() const override { return std::nullopt; }

  private:
    std::shared_ptr<Node> body_;
};

// A chat page: a container with two messages and a notice after the second; the
// mark of a read that found the second message.
struct ChatPage {
    ChatPage() {
        content = body->add("content");
        content->add("msgelement");
        message = content->add("msgelement");
        box = message->add("msgcontent");
        text = box->add("");
        notice = content->add("");
        // The nodes follow the read: content, its last child (the notice), then that node's
        // previous sibling (the message).
        mark = PageMark(doc, {{"content", 1, {content, notice, message}}}, "m2", box, text);
    }

    // The counter and body are declared before doc because body's and doc's initializers use them.
    Counter count;
    std::shared_ptr<Node> body = std::make_shared<Node>("", count);
    std::shared_ptr<Node> content, message, box, text, notice;
    std::shared_ptr<Document> doc = std::make_shared<Document>(body);
    PageMark mark;
};

class PageMarkTest : public ::testing::Test, public ChatPage {};

TEST_F(PageMarkTest, AnUnchangedPageHoldsForOneCallPerNodeOnTheWay) {
    count.calls = 0;
    EXPECT_TRUE(mark.holds(doc, "m2"));
    // lastChild, previousSibling, and the last child of the message's content.
    EXPECT_EQ(count.calls, 3);
    EXPECT_EQ(mark.elementOf("m2"), message);
    EXPECT_EQ(mark.elementOf("m1"), nullptr);
}

// Each change alters a node that the recorded path reads, such as the container's last child, the
// notice's previous sibling or box's last child.
TEST_F(PageMarkTest, AnyChangeOnTheWayToTheNewestMessageIsSeen) {
    const struct {
        const char* what;
        void (*change)(ChatPage&);
    } cases[] = {
        {"a message appended", [](ChatPage& t) { t.content->add("msgelement"); }},
        {"a message put before the notice",
         [](ChatPage& t) { t.content->insertBefore(t.notice, "msgelement"); }},
        {"the notice taken away", [](ChatPage& t) { t.notice->detach(); }},
        {"a new container in the old one's place",
         [](ChatPage& t) {
             t.content->detach();
             t.body->add("content");
         }},
        {"the container gone", [](ChatPage& t) { t.content->detach(); }},
        {"a second text in the message", [](ChatPage& t) { t.box->add(""); }},
    };
    for (const auto& c : cases) {
        // A fresh page for each case keeps earlier changes from adding up.
        ChatPage t;
        ASSERT_TRUE(t.mark.holds(t.doc, "m2")) << c.what;
        c.change(t);
        EXPECT_FALSE(t.mark.holds(t.doc, "m2")) << c.what;
    }
}

TEST_F(PageMarkTest, HoldsOnlyForItsDocumentAndAReaderStillAtItsMessage) {
    // A second Document over the very same body still fails, so a mark holds only for the document
    // object it was made with.
    EXPECT_FALSE(mark.holds(std::make_shared<Document>(body), "m2")) << "another document";
    EXPECT_FALSE(mark.holds(doc, "m1")) << "the reader has moved on";
    EXPECT_FALSE(PageMark().holds(doc, "")) << "an empty mark";
    // A page that cannot tell its nodes apart never holds.
    struct Blind : Node {
        using Node::Node;
        bool sameNode(const platform::HtmlNode&) const override { return false; }
    };
    auto blind = std::make_shared<Blind>("content", count);
    auto blindBody = std::make_shared<Node>("", count);
    auto blindDoc = std::make_shared<Document>(blindBody);
    EXPECT_FALSE(
        PageMark(blindDoc, {{"content", 0, {blind}}}, "", nullptr, nullptr).holds(blindDoc, ""));
}

TEST_F(PageMarkTest, AWayThatRanOutHoldsUntilSomethingComesThere) {
    // The container held no message: the read went back to its first child.
    PageMark ranOut(doc,
                    {{"content", 1, {content, notice, message, content->children()[0], nullptr}}},
                    "", nullptr, nullptr);
    EXPECT_TRUE(ranOut.holds(doc, ""));
    content->children()[0]->detach();
    EXPECT_FALSE(ranOut.holds(doc, ""));
    // A missing element is a node on the way too.
    PageMark noHistory(doc, {{"History", 3, {nullptr}}}, "", nullptr, nullptr);
    EXPECT_TRUE(noHistory.holds(doc, ""));
    body->add("History");
    EXPECT_FALSE(noHistory.holds(doc, ""));
}

}  // namespace
}  // namespace pelmo::winaccess
