#include "platform/win32/DispatchDocument.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/win32/AnsiText.h"
#include "platform/win32/LateBound.h"

namespace pelmo::win32 {
namespace {

using platform::HtmlNodePtr;

HtmlNodePtr makeNode(ComRef<IDispatch> object);

// The items of a collection (such as `all`), in its order.
std::optional<std::vector<HtmlNodePtr>> collectionItems(IDispatch* owner) {
    auto value = callMember(owner, L"all");
    if (!value) return std::nullopt;
    auto collection = variantObject(*value);
    if (!collection) return std::nullopt;
    auto lengthValue = callMember(collection.get(), L"length");
    auto length = lengthValue ? variantLong(*lengthValue) : std::nullopt;
    if (!length || *length < 0) return std::nullopt;
    std::vector<HtmlNodePtr> items;
    items.reserve(static_cast<size_t>(*length));
    for (long i = 0; i < *length; ++i) {
        const Variant index = Variant::fromInt(i);
        auto item = callMember(collection.get(), L"item", {&index});
        if (!item) return std::nullopt;
        auto node = makeNode(variantObject(*item));
        if (!node) return std::nullopt;
        items.push_back(std::move(node));
    }
    return items;
}

class DispatchNode final : public platform::HtmlNode {
  public:
    explicit DispatchNode(ComRef<IDispatch> object) : object_(std::move(object)) {}

    HtmlNodePtr lastChild() const override { return neighbour(L"lastChild"); }
    HtmlNodePtr previousSibling() const override { return neighbour(L"previousSibling"); }
    HtmlNodePtr nextSibling() const override { return neighbour(L"nextSibling"); }
    std::optional<std::string> id() const override { return text(L"id"); }
    std::optional<std::string> tagName() const override { return text(L"tagName"); }
    std::optional<std::string> innerText() const override { return text(L"innerText"); }
    std::optional<std::vector<HtmlNodePtr>> all() const override {
        return collectionItems(object_.get());
    }
    std::optional<bool> hasChildNodes() const override {
        auto v = callMember(object_.get(), L"hasChildNodes");
        return v ? variantBool(*v) : std::nullopt;
    }
    std::optional<std::string> attribute(std::string_view name) const override {
        // Read as if it were a property of the element, as the chat client's markup
        // is read; an absent attribute is an unknown name.
        const std::wstring wide = wideFromUtf8(name);
        auto v = callMember(object_.get(), wide.c_str());
        if (!v || v->value().vt == VT_NULL || v->value().vt == VT_EMPTY) return std::nullopt;
        return variantText(*v);
    }

  private:
    HtmlNodePtr neighbour(const wchar_t* member) const {
        auto v = callMember(object_.get(), member);
        return v ? makeNode(variantObject(*v)) : nullptr;
    }
    std::optional<std::string> text(const wchar_t* member) const {
        auto v = callMember(object_.get(), member);
        return v ? variantText(*v) : std::nullopt;
    }

    ComRef<IDispatch> object_;
};

class DispatchDocument final : public platform::HtmlDocument {
  public:
    explicit DispatchDocument(ComRef<IDispatch> document) : document_(std::move(document)) {}

    HtmlNodePtr getElementById(std::string_view id) const override {
        const Variant arg = Variant::fromString(wideFromUtf8(id));
        auto v = callMember(document_.get(), L"getElementById", {&arg});
        return v ? makeNode(variantObject(*v)) : nullptr;
    }
    std::optional<std::vector<HtmlNodePtr>> all() const override {
        return collectionItems(document_.get());
    }

  private:
    ComRef<IDispatch> document_;
};

HtmlNodePtr makeNode(ComRef<IDispatch> object) {
    if (!object) return nullptr;
    return std::make_shared<DispatchNode>(std::move(object));
}

}  // namespace

platform::HtmlDocumentPtr makeDispatchDocument(ComRef<IDispatch> document) {
    if (!document) return nullptr;
    return std::make_shared<DispatchDocument>(std::move(document));
}

}  // namespace pelmo::win32
