#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmo::platform {

class HtmlNode;
using HtmlNodePtr = std::shared_ptr<const HtmlNode>;

// One node of a chat page as the chat client's browser control exposes it through
// name-based calls. Every accessor answers "missing" (nullptr / nullopt) where the
// member does not exist on the node (a text node has no id) or the call fails; the
// caller then ends its step quietly.
class HtmlNode {
  public:
    virtual ~HtmlNode() = default;

    virtual HtmlNodePtr lastChild() const = 0;
    virtual HtmlNodePtr previousSibling() const = 0;
    virtual HtmlNodePtr nextSibling() const = 0;
    // Element id; "" for an element without one, nullopt for a node without the member.
    virtual std::optional<std::string> id() const = 0;
    // Tag name as the browser reports it (upper case for elements); nullopt when missing.
    virtual std::optional<std::string> tagName() const = 0;
    // Rendered text of the node; nullopt when missing.
    virtual std::optional<std::string> innerText() const = 0;
    // Every descendant element in document order; nullopt when missing.
    virtual std::optional<std::vector<HtmlNodePtr>> all() const = 0;
    // Whether the node has child nodes; nullopt when missing.
    virtual std::optional<bool> hasChildNodes() const = 0;
    // A named attribute read as a property (e.g. "msgid"); nullopt when absent.
    virtual std::optional<std::string> attribute(std::string_view name) const = 0;
    // Whether other is this very node of the page, not merely an equal one. false when
    // that cannot be told (the default); a reader then reads the page again.
    virtual bool sameNode(const HtmlNode& other) const {
        (void)other;
        return false;
    }
};

// A live page: later changes of the page are visible through a document handed out
// earlier.
class HtmlDocument {
  public:
    virtual ~HtmlDocument() = default;

    // The first element with that id, or nullptr.
    virtual HtmlNodePtr getElementById(std::string_view id) const = 0;
    // Every element of the page in document order, the root element first; nullopt
    // when the page cannot be read.
    virtual std::optional<std::vector<HtmlNodePtr>> all() const = 0;
    // How many elements the page holds now, in one call: a number that moves with
    // every element added to the page (a new message, a message grown by a text, a
    // container put in). nullopt when the page cannot tell; the reader then reads it.
    virtual std::optional<long> elementCount() const { return std::nullopt; }
};

using HtmlDocumentPtr = std::shared_ptr<const HtmlDocument>;

}  // namespace pelmo::platform
