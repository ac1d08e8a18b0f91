#include "platform/win32/DispatchDocument.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/AnsiText.h"
#include "platform/win32/LateBound.h"

namespace pelmo::win32 {
namespace {

using platform::HtmlNodePtr;
using IdTable = std::map<std::wstring, DISPID, std::less<>>;

// What the objects of one page share: the member ids looked up so far, and whether a
// call has failed in a way that means the page is lost.
class PageState {
  public:
    explicit PageState(MemberLookup lookup) : lookup_(lookup) {}

    IdTable documentIds, windowIds, nodeIds, collectionIds;
    bool lost = false;

    // The member's value; nullopt when the object lacks it or the call fails. A
    // member's id is kept in table unless the member is one of this object's own
    // (remember false: attributes, whose ids may differ from element to element).
    std::optional<Variant> call(IDispatch* object, IdTable& table, const wchar_t* name,
                                std::initializer_list<const Variant*> args = {},
                                bool remember = true) {
        if (!object) return std::nullopt;
        if (lookup_ == MemberLookup::Once && remember) {
            if (auto it = table.find(name); it != table.end()) {
                Variant result;
                const HRESULT hr = invokeMember(object, it->second, args, result);
                if (SUCCEEDED(hr)) return result;
                if (!memberMissing(hr)) return failed();
                // Another kind of node (a text node): asked by name below.
            }
        }
        DISPID id = DISPID_UNKNOWN;
        HRESULT hr = lookUpMember(object, name, id);
        if (FAILED(hr)) return memberMissing(hr) ? std::nullopt : failed();
        if (lookup_ == MemberLookup::Once && remember) table.emplace(name, id);
        Variant result;
        hr = invokeMember(object, id, args, result);
        if (FAILED(hr)) return memberMissing(hr) ? std::nullopt : failed();
        return result;
    }

  private:
    std::optional<Variant> failed() {
        lost = true;
        return std::nullopt;
    }

    MemberLookup lookup_;
};

using State = std::shared_ptr<PageState>;

HtmlNodePtr makeNode(const State& state, ComRef<IDispatch> object);

// The items of an object's `all` collection, in its order.
std::optional<std::vector<HtmlNodePtr>> collectionItems(const State& state, IDispatch* owner,
                                                        IdTable& ownerIds) {
    auto value = state->call(owner, ownerIds, L"all");
    if (!value) return std::nullopt;
    auto collection = variantObject(*value);
    if (!collection) return std::nullopt;
    auto lengthValue = state->call(collection.get(), state->collectionIds, L"length");
    auto length = lengthValue ? variantLong(*lengthValue) : std::nullopt;
    if (!length || *length < 0) return std::nullopt;
    std::vector<HtmlNodePtr> items;
    items.reserve(static_cast<size_t>(*length));
    for (long i = 0; i < *length; ++i) {
        const Variant index = Variant::fromInt(i);
        auto item = state->call(collection.get(), state->collectionIds, L"item", {&index});
        if (!item) return std::nullopt;
        auto node = makeNode(state, variantObject(*item));
        if (!node) return std::nullopt;
        items.push_back(std::move(node));
    }
    return items;
}

class DispatchNode final : public platform::HtmlNode {
  public:
    DispatchNode(State state, ComRef<IDispatch> object)
        : state_(std::move(state)), object_(std::move(object)) {}

    HtmlNodePtr lastChild() const override { return neighbour(L"lastChild"); }
    HtmlNodePtr previousSibling() const override { return neighbour(L"previousSibling"); }
    HtmlNodePtr nextSibling() const override { return neighbour(L"nextSibling"); }
    std::optional<std::string> id() const override { return text(L"id"); }
    std::optional<std::string> tagName() const override { return text(L"tagName"); }
    std::optional<std::string> innerText() const override { return text(L"innerText"); }
    std::optional<std::vector<HtmlNodePtr>> all() const override {
        return collectionItems(state_, object_.get(), state_->nodeIds);
    }
    std::optional<bool> hasChildNodes() const override {
        auto v = state_->call(object_.get(), state_->nodeIds, L"hasChildNodes");
        return v ? variantBool(*v) : std::nullopt;
    }
    std::optional<std::string> attribute(std::string_view name) const override {
        // Read as if it were a property of the element, as the chat client's markup
        // is read; an absent attribute is an unknown name.
        const std::wstring wide = wideFromUtf8(name);
        auto v = state_->call(object_.get(), state_->nodeIds, wide.c_str(), {}, false);
        if (!v || v->value().vt == VT_NULL || v->value().vt == VT_EMPTY) return std::nullopt;
        return variantText(*v);
    }
    bool sameNode(const platform::HtmlNode& other) const override {
        const auto* o = dynamic_cast<const DispatchNode*>(&other);
        return o && sameObject(object_.get(), o->object_.get());
    }

  private:
    HtmlNodePtr neighbour(const wchar_t* member) const {
        auto v = state_->call(object_.get(), state_->nodeIds, member);
        return v ? makeNode(state_, variantObject(*v)) : nullptr;
    }
    std::optional<std::string> text(const wchar_t* member) const {
        auto v = state_->call(object_.get(), state_->nodeIds, member);
        return v ? variantText(*v) : std::nullopt;
    }

    State state_;
    ComRef<IDispatch> object_;
};

class DispatchDocument final : public PageDocument {
  public:
    DispatchDocument(ComRef<IDispatch> document, MemberLookup lookup)
        : state_(std::make_shared<PageState>(lookup)), document_(std::move(document)) {}

    HtmlNodePtr getElementById(std::string_view id) const override {
        const Variant arg = Variant::fromString(wideFromUtf8(id));
        auto v = state_->call(document_.get(), state_->documentIds, L"getElementById", {&arg});
        return v ? makeNode(state_, variantObject(*v)) : nullptr;
    }
    std::optional<std::vector<HtmlNodePtr>> all() const override {
        return collectionItems(state_, document_.get(), state_->documentIds);
    }

    // The length of the page's element collection, kept from the first call: the
    // collection is live (IHTMLElementCollection::length follows DOM Level 1's
    // HTMLCollection, section 2.5.5, whose collections "are assumed to be live"), so
    // after the first call one call a tick tells whether elements came.
    std::optional<long> elementCount() const override {
        if (!all_) {
            auto v = state_->call(document_.get(), state_->documentIds, L"all");
            if (v) all_ = variantObject(*v);
            if (!all_) return std::nullopt;
        }
        auto length = state_->call(all_.get(), state_->collectionIds, L"length");
        return length ? variantLong(*length) : std::nullopt;
    }

    bool stillShown() const override {
        if (state_->lost) return false;
        if (!window_) {
            auto v = state_->call(document_.get(), state_->documentIds, L"parentWindow");
            if (v) window_ = variantObject(*v);
            if (!window_) return false;
        }
        // A navigation or a new page leaves this document behind: the window then
        // shows another one.
        auto shown = state_->call(window_.get(), state_->windowIds, L"document");
        if (!shown) return false;
        const ComRef<IDispatch> current = variantObject(*shown);
        return !state_->lost && sameObject(current.get(), document_.get());
    }

  private:
    State state_;
    ComRef<IDispatch> document_;
    mutable ComRef<IDispatch> window_;
    mutable ComRef<IDispatch> all_;
};

HtmlNodePtr makeNode(const State& state, ComRef<IDispatch> object) {
    if (!object) return nullptr;
    return std::make_shared<DispatchNode>(state, std::move(object));
}

}  // namespace

std::shared_ptr<const PageDocument> makeDispatchDocument(ComRef<IDispatch> document,
                                                         MemberLookup lookup) {
    if (!document) return nullptr;
    return std::make_shared<DispatchDocument>(std::move(document), lookup);
}

}  // namespace pelmo::win32
