/*
 * Answers queries on the parsed page tree: navigation through parent and indexInParent,
 * attributes, upper-case tag names, innerText, element lists and document order. Deep trees are
 * walked, listed and destroyed with explicit stacks instead of recursion. Every node handed out
 * goes through handle, so it shares ownership of the page, and Document finds ids in the page's
 * ids map.
 */
#include "html/HtmlNodeTree.h"

#include <algorithm>
#include <array>

namespace pelmo::html {

namespace {

// Block and row elements get a line break before and after their content; hidden elements give no
// text at all, so option text inside a select is left out.
constexpr std::array<std::string_view, 33> kBlockTags = {
    "address", "article", "aside", "blockquote", "body",   "caption", "center", "dd", "dir",
    "div",     "dl",      "dt",    "fieldset",   "figure", "footer",  "form",   "h1", "h2",
    "h3",      "h4",      "h5",    "h6",         "header", "hr",      "html",   "li", "main",
    "nav",     "ol",      "p",     "pre",        "table",  "ul"};
constexpr std::array<std::string_view, 4> kRowTags = {"tr", "tbody", "thead", "tfoot"};
constexpr std::array<std::string_view, 7> kHiddenTags = {"head",     "script",   "style", "title",
                                                         "template", "noscript", "select"};

template <std::size_t N>
bool isOneOf(const std::array<std::string_view, N>& tags, std::string_view tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Renders text the way a browser's innerText does for the simple pages we serve:
// whitespace collapses to one space, <br> is a line break (CR LF), block elements
// and table rows start and end lines, table cells are separated by a tab.
class TextRenderer {
  public:
    // Walks the subtree with a stack of its own: outside pages may nest deeper than
    // the thread's stack would allow for a recursive walk.
    void render(const Node& top) {
        // outerPreformatted keeps the pre state from outside the element so it can be restored
        // when the element closes.
        struct Frame {
            const Node* node;
            std::size_t next;
            bool block;
            bool outerPreformatted;
        };
        std::vector<Frame> open;
        const auto enter = [&](const Node& node) {
            if (node.kind == Node::Kind::Text) {
                renderText(node.text);
                return;
            }
            if (isOneOf(kHiddenTags, node.tag)) return;
            // A pending Break or Tab is written but a pending Space is dropped, and then a CR LF
            // always follows, even at a line start: "a<br><br>b" gives "a\r\n\r\nb".
            if (node.tag == "br") {
                flushBreakOnly();
                out_ += "\r\n";
                pending_ = Separator::None;
                return;
            }
            const bool block = isOneOf(kBlockTags, node.tag) || isOneOf(kRowTags, node.tag);
            const bool cell = node.tag == "td" || node.tag == "th";
            if (block) request(Separator::Break);
            // A cell that is not its parent's first child gets a tab before it.
            if (cell && node.indexInParent > 0) request(Separator::Tab);
            open.push_back({&node, 0, block, preformatted_});
            preformatted_ = preformatted_ || node.tag == "pre" || node.tag == "textarea";
        };
        enter(top);
        while (!open.empty()) {
            Frame& frame = open.back();
            if (frame.next < frame.node->children.size()) {
                enter(*frame.node->children[frame.next++]);
                continue;
            }
            // The element is done: its pre state ends and a block element asks for its closing
            // break.
            preformatted_ = frame.outerPreformatted;
            if (frame.block) request(Separator::Break);
            open.pop_back();
        }
    }

    std::string take() { return std::move(out_); }

  private:
    // The strongest separator requested since the last character wins, and it is written only when
    // the next character arrives. "<p>a </p><p>b</p>" gives "a\r\nb": the Break overrides the
    // Space, and the final Break is never written.
    enum class Separator { None, Space, Tab, Break };

    void request(Separator s) {
        if (static_cast<int>(s) > static_cast<int>(pending_)) pending_ = s;
    }

    // True when nothing has been written yet or the output ends in CR LF; a Space or Break is not
    // written there.
    bool atLineStart() const {
        return out_.empty() || (out_.size() >= 2 && out_.compare(out_.size() - 2, 2, "\r\n") == 0);
    }

    void flushBreakOnly() {
        if (pending_ == Separator::Break && !atLineStart()) out_ += "\r\n";
        if (pending_ == Separator::Tab && !out_.empty()) out_ += '\t';
    }

    void flush() {
        switch (pending_) {
            case Separator::None:
                break;
            case Separator::Space:
                if (!atLineStart()) out_ += ' ';
                break;
            case Separator::Tab:
                if (!out_.empty()) out_ += '\t';
                break;
            case Separator::Break:
                if (!atLineStart()) out_ += "\r\n";
                break;
        }
        pending_ = Separator::None;
    }

    // Preformatted text is copied as it is. Elsewhere each run of whitespace becomes one pending
    // Space, which is dropped at a line start and at the very end.
    void renderText(std::string_view text) {
        if (preformatted_) {
            flush();
            out_ += text;
            return;
        }
        for (char c : text) {
            if (isSpace(c)) {
                request(Separator::Space);
            } else {
                flush();
                out_ += c;
            }
        }
    }

    std::string out_;
    Separator pending_ = Separator::None;
    bool preformatted_ = false;
};

// Every element below node in document order, without recursion.
void collectElements(const Node& node, std::vector<platform::HtmlNodePtr>& out) {
    std::vector<const Node*> pending;
    const auto pushChildren = [&pending](const Node& parent) {
        for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
            if ((*it)->kind == Node::Kind::Element) pending.push_back(it->get());
        }
    };
    pushChildren(node);
    while (!pending.empty()) {
        const Node* element = pending.back();
        pending.pop_back();
        out.push_back(element->handle());
        pushChildren(*element);
    }
}

// These are the child indices from the root down; the root itself gives an empty path.
std::vector<std::size_t> pathOf(const Node& node) {
    std::vector<std::size_t> path;
    for (const Node* n = &node; n->parent; n = n->parent) path.push_back(n->indexInParent);
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

Node::~Node() {
    // Taken apart without recursion, however deep the page nests.
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children) pending.push_back(std::move(child));
        node->children.clear();
    }
}

platform::HtmlNodePtr Node::handle() const {
    // shared_from_this needs the page to be owned by a shared_ptr, which HtmlPage makes with
    // make_shared.
    return platform::HtmlNodePtr(page.shared_from_this(), this);
}

Node& Node::append(std::unique_ptr<Node> child) {
    child->parent = this;
    // The new child goes at the end, so its index is its position among its parent's children.
    child->indexInParent = children.size();
    children.push_back(std::move(child));
    return *children.back();
}

// The names are compared exactly, so callers pass lower case; with duplicate names the first one
// wins.
const std::string* Node::findAttribute(std::string_view lowerName) const {
    for (const auto& [name, value] : attributes) {
        if (name == lowerName) return &value;
    }
    return nullptr;
}

platform::HtmlNodePtr Node::lastChild() const {
    return children.empty() ? nullptr : children.back()->handle();
}

platform::HtmlNodePtr Node::previousSibling() const {
    if (!parent || indexInParent == 0) return nullptr;
    return parent->children[indexInParent - 1]->handle();
}

platform::HtmlNodePtr Node::nextSibling() const {
    if (!parent || indexInParent + 1 >= parent->children.size()) return nullptr;
    return parent->children[indexInParent + 1]->handle();
}

// An element without an id gives an empty string, not nullopt.
std::optional<std::string> Node::id() const {
    if (kind != Kind::Element) return std::nullopt;
    const std::string* value = findAttribute("id");
    return value ? *value : std::string();
}

// Only the ASCII letters a to z are changed.
std::optional<std::string> Node::tagName() const {
    if (kind != Kind::Element) return std::nullopt;
    std::string upper = tag;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// Only the children are rendered, so a block element's own line breaks are not part of its text.
std::optional<std::string> Node::innerText() const {
    if (kind != Kind::Element) return std::nullopt;
    return renderedText();
}

std::string Node::renderedText() const {
    TextRenderer renderer;
    for (const auto& child : children) renderer.render(*child);
    return renderer.take();
}

std::optional<std::vector<platform::HtmlNodePtr>> Node::all() const {
    if (kind == Kind::Text) return std::nullopt;
    return allElements();
}

std::vector<platform::HtmlNodePtr> Node::allElements() const {
    std::vector<platform::HtmlNodePtr> out;
    collectElements(*this, out);
    return out;
}

// Text children count too, and the result is never nullopt.
std::optional<bool> Node::hasChildNodes() const { return !children.empty(); }

// The name is lower-cased like the stored names; unlike id, a missing attribute gives nullopt.
std::optional<std::string> Node::attribute(std::string_view name) const {
    if (kind != Kind::Element) return std::nullopt;
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const std::string* value = findAttribute(lower);
    if (!value) return std::nullopt;
    return *value;
}

// [0,2] comes before [0,2,1], which comes before [1]; each call builds both paths, so its cost
// grows with depth.
bool precedesInDocument(const Node& a, const Node& b) {
    // Lexicographic order of the child-index paths; a prefix (an ancestor) comes first.
    return pathOf(a) < pathOf(b);
}

// The map keeps the first element in document order for each id.
platform::HtmlNodePtr Document::getElementById(std::string_view id) const {
    auto it = page_->ids.find(std::string(id));
    return it == page_->ids.end() ? nullptr : it->second->handle();
}

std::optional<std::vector<platform::HtmlNodePtr>> Document::all() const {
    return page_->root.allElements();
}

}  // namespace pelmo::html
