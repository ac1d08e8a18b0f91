#include "html/HtmlPage.h"

#include <gumbo.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "html/HtmlNodeTree.h"
#include "platform/FileBytes.h"

namespace pelmo::html {

namespace {

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The element's tag in lower case; unknown tags keep the name written in the markup.
std::string tagNameOf(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    std::string_view raw(piece.data ? piece.data : "", piece.length);
    const auto end = raw.find_first_of(" \t\r\n\f/>");
    if (end != std::string_view::npos) raw = raw.substr(0, end);
    return raw.empty() ? std::string("unknown") : lowerAscii(raw);
}

// Gumbo's memory for one parse, given back all at once when the parse is done with:
// gumbo frees its tree node by node, recursing into each child, which a deeply
// nested page from outside would take past the thread's stack.
class ParseArena {
  public:
    ParseArena() = default;
    ParseArena(const ParseArena&) = delete;
    ParseArena& operator=(const ParseArena&) = delete;

    GumboOptions options() {
        GumboOptions options = kGumboDefaultOptions;
        options.allocator = &allocate;
        options.deallocator = &release;
        options.userdata = this;
        // Broken pages would otherwise keep one record per error for nothing.
        options.max_errors = 0;
        return options;
    }

  private:
    static constexpr std::size_t kBlock = 64 * 1024;
    static constexpr std::size_t kAlign = alignof(std::max_align_t);

    static void* allocate(void* self, std::size_t size) {
        return static_cast<ParseArena*>(self)->take(size);
    }
    // What gumbo frees along the way stays until the arena goes.
    static void release(void*, void*) {}

    void* take(std::size_t size) {
        size = (std::max<std::size_t>(size, 1) + kAlign - 1) / kAlign * kAlign;
        if (size > kBlock / 4) {
            large_.push_back(std::make_unique<std::byte[]>(size));
            return large_.back().get();
        }
        if (blocks_.empty() || used_ + size > kBlock) {
            blocks_.push_back(std::make_unique<std::byte[]>(kBlock));
            used_ = 0;
        }
        void* p = blocks_.back().get() + used_;
        used_ += size;
        return p;
    }

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::vector<std::unique_ptr<std::byte[]>> large_;
    std::size_t used_ = 0;
};

const GumboVector* childrenOf(const GumboNode* node) {
    switch (node->type) {
        case GUMBO_NODE_DOCUMENT:
            return &node->v.document.children;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            return &node->v.element.children;
        default:
            return nullptr;
    }
}

}  // namespace

void HtmlPage::Impl::convertChildren(const void* gumboNode, Node& parent, bool appended) {
    // An explicit stack: outside pages may nest deeper than the thread's stack allows.
    struct Frame {
        const GumboVector* children;
        unsigned next;
        Node* parent;
    };
    std::vector<Frame> open;
    if (const GumboVector* top = childrenOf(static_cast<const GumboNode*>(gumboNode)))
        open.push_back({top, 0, &parent});
    while (!open.empty()) {
        Frame& frame = open.back();
        if (frame.next == frame.children->length) {
            open.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(frame.children->data[frame.next++]);
        Node& under = *frame.parent;
        switch (child->type) {
            case GUMBO_NODE_ELEMENT:
            case GUMBO_NODE_TEMPLATE: {
                auto element = std::make_unique<Node>(*this, Node::Kind::Element);
                element->tag = tagNameOf(child->v.element);
                const GumboVector& attributes = child->v.element.attributes;
                for (unsigned a = 0; a < attributes.length; ++a) {
                    const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[a]);
                    element->attributes.emplace_back(lowerAscii(attribute->name), attribute->value);
                }
                Node& added = under.append(std::move(element));
                indexId(added, appended);
                if (const GumboVector* children = childrenOf(child))
                    open.push_back({children, 0, &added});
                break;
            }
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_CDATA: {
                auto text = std::make_unique<Node>(*this, Node::Kind::Text);
                text->text = child->v.text.text;
                under.append(std::move(text));
                break;
            }
            default:
                // Whitespace between elements and comments are not part of the tree.
                break;
        }
    }
}

void HtmlPage::Impl::indexId(const Node& element, bool appended) {
    const std::string* id = element.findAttribute("id");
    if (!id || id->empty()) return;
    auto [it, inserted] = ids.try_emplace(*id, &element);
    // A page parsed whole comes in document order: the first one stays. Appended
    // nodes may sit before a same-id element further down the page.
    if (!inserted && appended && precedesInDocument(element, *it->second)) it->second = &element;
}

HtmlPage::HtmlPage() : impl_(std::make_shared<Impl>()) {}
HtmlPage::~HtmlPage() = default;

std::unique_ptr<HtmlPage> HtmlPage::fromString(std::string_view html) {
    auto page = std::make_unique<HtmlPage>();
    ParseArena arena;
    const GumboOptions options = arena.options();
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    if (output) page->impl_->convertChildren(output->document, page->impl_->root, false);
    return page;
}

std::unique_ptr<HtmlPage> HtmlPage::fromFile(const std::filesystem::path& file) {
    const auto content = platform::readFileBytes(file);
    if (!content) return nullptr;
    return fromString(*content);
}

bool HtmlPage::appendFragment(std::string_view elementId, std::string_view html) {
    auto it = impl_->ids.find(std::string(elementId));
    if (it == impl_->ids.end()) return false;
    return impl_->appendFragment(const_cast<Node&>(*it->second), html);
}

bool HtmlPage::appendFragmentTo(const platform::HtmlNodePtr& parent, std::string_view html) {
    const auto* node = dynamic_cast<const Node*>(parent.get());
    if (!node || &node->page != impl_.get() || node->kind != Node::Kind::Element) {
        return false;
    }
    return impl_->appendFragment(const_cast<Node&>(*node), html);
}

bool HtmlPage::Impl::appendFragment(Node& parent, std::string_view html) {
    ParseArena arena;
    GumboOptions options = arena.options();
    const GumboTag context = gumbo_tag_enum(parent.tag.c_str());
    options.fragment_context = context == GUMBO_TAG_UNKNOWN ? GUMBO_TAG_DIV : context;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    if (!output) return false;
    // A fragment parse puts the fragment's nodes under a synthetic root element.
    if (output->root) convertChildren(output->root, parent, true);
    return true;
}

std::string HtmlPage::text() const { return impl_->root.renderedText(); }

platform::HtmlDocumentPtr HtmlPage::document() const { return std::make_shared<Document>(impl_); }

}  // namespace pelmo::html
