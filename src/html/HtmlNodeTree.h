#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "html/HtmlPage.h"
#include "platform/HtmlDocument.h"

// The node tree behind HtmlPage. Nodes are owned by their parent and never move, so
// the pointers handed out stay valid; each handed-out pointer shares ownership of the
// whole page, so a node outlives the HtmlPage that made it.
namespace pelmo::html {

class Node final : public platform::HtmlNode {
  public:
    enum class Kind { Document, Element, Text };

    Node(HtmlPage::Impl& owner, Kind nodeKind) : page(owner), kind(nodeKind) {}
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    platform::HtmlNodePtr lastChild() const override;
    platform::HtmlNodePtr previousSibling() const override;
    platform::HtmlNodePtr nextSibling() const override;
    std::optional<std::string> id() const override;
    std::optional<std::string> tagName() const override;
    std::optional<std::string> innerText() const override;
    std::optional<std::vector<platform::HtmlNodePtr>> all() const override;
    std::optional<bool> hasChildNodes() const override;
    std::optional<std::string> attribute(std::string_view name) const override;

    // Appends a child as the last one and returns it.
    Node& append(std::unique_ptr<Node> child);
    // Attribute value by lower-case name, or nullptr.
    const std::string* findAttribute(std::string_view lowerName) const;
    // Every descendant element in document order.
    std::vector<platform::HtmlNodePtr> allElements() const;
    // The children's text as the browser control renders it (innerText).
    std::string renderedText() const;
    // A pointer to this node that keeps the whole page alive.
    platform::HtmlNodePtr handle() const;

    HtmlPage::Impl& page;
    const Kind kind;
    Node* parent = nullptr;
    std::size_t indexInParent = 0;
    std::string tag;  // lower case
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;  // of a text node
    std::vector<std::unique_ptr<Node>> children;
};

// Whether a comes before b in document order (an ancestor comes before its descendants).
bool precedesInDocument(const Node& a, const Node& b);

// The document surface over a shared page.
class Document final : public platform::HtmlDocument {
  public:
    explicit Document(std::shared_ptr<HtmlPage::Impl> page) : page_(std::move(page)) {}
    platform::HtmlNodePtr getElementById(std::string_view id) const override;
    std::optional<std::vector<platform::HtmlNodePtr>> all() const override;

  private:
    std::shared_ptr<HtmlPage::Impl> page_;
};

struct HtmlPage::Impl : std::enable_shared_from_this<HtmlPage::Impl> {
    Impl() : root(*this, Node::Kind::Document) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Converts a gumbo node's children (passed as void* to keep gumbo out of this
    // header) and appends them under parent, without recursion. Appended says the
    // nodes join a page already built, where they may come before elements of the
    // same id.
    void convertChildren(const void* gumboNode, Node& parent, bool appended);
    void indexId(const Node& element, bool appended);
    bool appendFragment(Node& parent, std::string_view markup);

    Node root;
    // Id to the first element in document order that carries it.
    std::unordered_map<std::string, const Node*> ids;
};

}  // namespace pelmo::html
