/*
 * Builds an in-process HTML page whose nodes, document, collections and window object all answer
 * late-bound IDispatch calls. DispatchBase keeps the reference count and reduces GetIDsOfNames and
 * Invoke to two hooks: memberId maps a name to a DISPID, and call turns a DISPID into a VARIANT.
 * Node, Collection, Document and BrowserWindow fill in those hooks. Page owns the tree, starting
 * from an HTML root with HEAD and BODY, and lists every node and its document so that disconnect
 * can reach them. showIn ties a page's Document to a BrowserWindow, so parentWindow and document
 * lead from each one to the other.
 */
#include "PageTree.h"

#include <cwchar>
#include <memory>

namespace standin {
namespace {

// IID_IHTMLDocument: the page is asked for it, and it is all IDispatch to us.
constexpr GUID kIidHtmlDocument = {
    0x626FC520, 0xA41E, 0x11CF, {0xA7, 0x31, 0x00, 0xA0, 0xC9, 0x08, 0x26, 0x37}};

// One DISPID space is shared by every object type here, so an id only means something to the
// object that handed it out. Numbering starts at 1, which keeps 0 (DISPID_VALUE) unanswered.
enum : DISPID {
    kGetElementById = 1,
    kParentWindow,
    kDocument,
    kLastChild,
    kPreviousSibling,
    kNextSibling,
    kId,
    kTagName,
    kInnerText,
    kAll,
    kHasChildNodes,
    kLength,
    kItem,
    // Attribute i of an element is reported as kFirstAttribute + i, so the fixed member ids above
    // must stay below 1000.
    kFirstAttribute = 1000,
};

struct NamedMember {
    const wchar_t* name;
    DISPID id;
};

// Member and attribute names compare case-insensitively, so "TAGNAME" and "tagName" both resolve.
bool sameName(const wchar_t* a, const wchar_t* b) { return _wcsicmp(a, b) == 0; }

// IUnknown and the type-information half of IDispatch, shared by every object here.
class DispatchBase : public IDispatch {
  public:
    virtual ~DispatchBase() = default;
    // Any of these three interfaces returns the same IDispatch pointer. Only a Document, which
    // calls answerAsDocument, accepts kIidHtmlDocument.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch ||
            (answersDocument_ && iid == kIidHtmlDocument)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // Freeing happens only for objects marked by freeWhenUnused. The others stop at a count of
        // 1 and stay alive while remote holders may still call them.
        if (refs_ > 1) return --refs_;
        if (freeWhenUnused_) {
            delete this;
            return 0;
        }
        return 1;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override {
        if (count == 0 || !names || !ids) return E_INVALIDARG;
        // Every slot is pre-filled with DISPID_UNKNOWN because only names[0], the member, is
        // resolved. Named-argument names stay unknown, so a request with more than one name sets
        // ids[0] but still returns DISP_E_UNKNOWNNAME.
        for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
        const DISPID id = memberId(names[0]);
        if (id == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
        ids[0] = id;
        return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO*, UINT*) override {
        // Property puts are rejected, so the tree is read-only to callers.
        if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
        // When the caller passes no result, call still writes into this scratch VARIANT. Clearing
        // it afterwards releases any object or BSTR that would otherwise leak.
        VARIANT scratch;
        VariantInit(&scratch);
        const HRESULT hr = call(id, params, result ? result : &scratch);
        VariantClear(&scratch);
        return hr;
    }

  protected:
    virtual DISPID memberId(const wchar_t* name) const = 0;
    virtual HRESULT call(DISPID id, DISPPARAMS* params, VARIANT* result) = 0;
    void answerAsDocument() { answersDocument_ = true; }
    void freeWhenUnused() { freeWhenUnused_ = true; }

  private:
    // Starts at 1, so the creator owns the first reference without calling AddRef.
    ULONG refs_ = 1;
    bool answersDocument_ = false;
    bool freeWhenUnused_ = false;
};

// The AddRef hands the VARIANT its own reference, which the caller of Invoke releases by clearing
// the result. A null object yields VT_DISPATCH with a null pointer, which is how lastChild and the
// sibling members report "none".
void putObject(VARIANT* v, IDispatch* object) {
    v->vt = VT_DISPATCH;
    v->pdispVal = object;
    if (object) object->AddRef();
}

// The length is passed explicitly, so embedded null characters survive into the BSTR.
void putString(VARIANT* v, const std::wstring& s) {
    v->vt = VT_BSTR;
    v->bstrVal = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
}

// The first argument converted to a type, or false.
bool argument(DISPPARAMS* params, VARTYPE type, VARIANT* out) {
    if (!params || params->cArgs < 1) return false;
    VariantInit(out);
    // DISPPARAMS stores arguments in reverse order, so the first argument is the last element.
    // With cArgs = 2, it is rgvarg[1].
    return SUCCEEDED(VariantChangeType(out, &params->rgvarg[params->cArgs - 1], 0, type));
}

}  // namespace

// A node's or the document's "all": live, as the browser's collections are (DOM Level
// 1, HTMLCollection): its length and items are those of the tree as it is when asked.
class Collection final : public DispatchBase {
  public:
    // A collection belongs only to the VARIANT it was returned in, so unlike nodes it deletes
    // itself when its last reference is released.
    Collection(Node* root, bool withRoot) : root_(root), withRoot_(withRoot) { freeWhenUnused(); }

  protected:
    DISPID memberId(const wchar_t* name) const override {
        if (sameName(name, L"length")) return kLength;
        if (sameName(name, L"item")) return kItem;
        return DISPID_UNKNOWN;
    }
    HRESULT call(DISPID id, DISPPARAMS* params, VARIANT* result) override;

  private:
    // The list is rebuilt on each call, which is what keeps length and item live as the tree
    // changes.
    std::vector<Node*> items() const;

    Node* root_;
    // True for the document's all, which lists the root itself first. A node's all lists only its
    // descendants.
    bool withRoot_;
};

class Node final : public DispatchBase {
  public:
    Node(std::wstring tag, std::vector<std::pair<std::wstring, std::wstring>> attributes,
         bool isText)
        : tag_(std::move(tag)), attributes_(std::move(attributes)), isText_(isText) {}

    // No detaching from a previous parent happens here, so a child appended twice would appear
    // under both parents.
    void appendChild(Node* child) {
        child->parent_ = this;
        children_.push_back(child);
    }
    std::wstring attribute(const wchar_t* name) const {
        for (const auto& [key, value] : attributes_) {
            if (sameName(key.c_str(), name)) return value;
        }
        return {};
    }
    // The element's rendered text: the text of every descendant, in order.
    std::wstring innerText() const {
        if (isText_) return tag_;
        std::wstring out;
        for (const Node* c : children_) out += c->innerText();
        return out;
    }
    // Walks depth-first in document order, skipping text nodes and their subtrees. Only elements
    // are gathered, never the node it was called on.
    void collectElements(std::vector<Node*>& into) {
        for (Node* c : children_) {
            if (c->isText_) continue;
            into.push_back(c);
            c->collectElements(into);
        }
    }
    // Searches descendants only, depth-first, returning the first match in document order. The
    // node itself is never tested, so Document::call checks the root separately.
    Node* findById(const std::wstring& id) {
        for (Node* c : children_) {
            if (c->isText_) continue;
            if (c->attribute(L"id") == id) return c;
            if (Node* found = c->findById(id)) return found;
        }
        return nullptr;
    }
    bool isText() const { return isText_; }
    // Detached children keep their own subtrees, but their previousSibling and nextSibling become
    // null because parent_ is cleared.
    void clearChildren() {
        for (Node* c : children_) c->parent_ = nullptr;
        children_.clear();
    }

  protected:
    // The four node members are checked first, so text nodes resolve them too. Element members
    // come before attributes, so an attribute named "id" or "all" is shadowed by the member of
    // that name.
    DISPID memberId(const wchar_t* name) const override {
        static constexpr NamedMember kNodeMembers[] = {{L"lastChild", kLastChild},
                                                       {L"previousSibling", kPreviousSibling},
                                                       {L"nextSibling", kNextSibling},
                                                       {L"hasChildNodes", kHasChildNodes}};
        static constexpr NamedMember kElementMembers[] = {
            {L"id", kId}, {L"tagName", kTagName}, {L"innerText", kInnerText}, {L"all", kAll}};
        for (const auto& m : kNodeMembers) {
            if (sameName(name, m.name)) return m.id;
        }
        if (isText_) return DISPID_UNKNOWN;
        for (const auto& m : kElementMembers) {
            if (sameName(name, m.name)) return m.id;
        }
        // Example: with attributes {class, title}, the name "title" gives 1001, and Invoke with
        // 1001 returns the title value.
        for (size_t i = 0; i < attributes_.size(); ++i) {
            if (sameName(name, attributes_[i].first.c_str()))
                return kFirstAttribute + static_cast<DISPID>(i);
        }
        return DISPID_UNKNOWN;
    }

    HRESULT call(DISPID id, DISPPARAMS*, VARIANT* result) override {
        // An id had from an element means nothing on a text node.
        if (isText_ && id != kLastChild && id != kPreviousSibling && id != kNextSibling &&
            id != kHasChildNodes) {
            return DISP_E_MEMBERNOTFOUND;
        }
        switch (id) {
            case kLastChild:
                // A text node has no children, so lastChild on it is a null object, and
                // hasChildNodes is false.
                putObject(result, children_.empty() ? nullptr : children_.back());
                return S_OK;
            case kPreviousSibling:
            case kNextSibling:
                putObject(result, sibling(id == kNextSibling ? 1 : -1));
                return S_OK;
            case kHasChildNodes:
                result->vt = VT_BOOL;
                result->boolVal = children_.empty() ? VARIANT_FALSE : VARIANT_TRUE;
                return S_OK;
            case kId:
                putString(result, attribute(L"id"));
                return S_OK;
            case kTagName:
                putString(result, tag_);
                return S_OK;
            case kInnerText:
                putString(result, innerText());
                return S_OK;
            case kAll: {
                // The new collection starts at 1 reference, putObject adds one for the result, and
                // Release drops the creator's, leaving the result as sole owner.
                auto* all = new Collection(this, false);
                putObject(result, all);
                all->Release();
                return S_OK;
            }
            default:
                // The range check rejects ids from another node's attribute list, such as 1003 on
                // an element with only two attributes.
                if (id >= kFirstAttribute &&
                    id - kFirstAttribute < static_cast<DISPID>(attributes_.size())) {
                    putString(result,
                              attributes_[static_cast<size_t>(id - kFirstAttribute)].second);
                    return S_OK;
                }
                return DISP_E_MEMBERNOTFOUND;
        }
    }

  private:
    // Finds this node's position in the parent's list by linear search and steps one either way.
    // Past either end, or with no parent, the result is null.
    Node* sibling(int step) const {
        if (!parent_) return nullptr;
        const auto& siblings = parent_->children_;
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i] != this) continue;
            // Signed arithmetic keeps index 0 minus 1 at -1 instead of wrapping to a huge size_t.
            const auto j = static_cast<long long>(i) + step;
            if (j < 0 || j >= static_cast<long long>(siblings.size())) return nullptr;
            return siblings[static_cast<size_t>(j)];
        }
        return nullptr;
    }

    std::wstring tag_;  // the text itself for a text node
    std::vector<std::pair<std::wstring, std::wstring>> attributes_;
    bool isText_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
};

// On a fresh Page, the document's collection is HTML, HEAD, BODY, giving length 3. The same call
// on the root's collection gives HEAD, BODY.
std::vector<Node*> Collection::items() const {
    std::vector<Node*> elements;
    if (withRoot_) elements.push_back(root_);
    root_->collectElements(elements);
    return elements;
}

HRESULT Collection::call(DISPID id, DISPPARAMS* params, VARIANT* result) {
    const std::vector<Node*> now = items();
    if (id == kLength) {
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(now.size());
        return S_OK;
    }
    if (id == kItem) {
        VARIANT index;
        // The index is converted to VT_I4, so a string such as "2" is accepted. An index out of
        // range gives a null object rather than an error.
        if (!argument(params, VT_I4, &index)) return DISP_E_BADPARAMCOUNT;
        const LONG i = index.lVal;
        putObject(result, i >= 0 && static_cast<size_t>(i) < now.size()
                              ? now[static_cast<size_t>(i)]
                              : nullptr);
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

namespace {

// The document object of one page. It owns none of the nodes; it reads the tree through the root
// at the time of each call.
class Document final : public DispatchBase {
  public:
    explicit Document(Node* root) : root_(root) { answerAsDocument(); }
    void setWindow(IDispatch* window) { window_ = window; }

  protected:
    DISPID memberId(const wchar_t* name) const override {
        if (sameName(name, L"getElementById")) return kGetElementById;
        if (sameName(name, L"all")) return kAll;
        if (sameName(name, L"parentWindow")) return kParentWindow;
        return DISPID_UNKNOWN;
    }
    HRESULT call(DISPID id, DISPPARAMS* params, VARIANT* result) override {
        if (id == kParentWindow) {
            // There is no window until showIn has linked this document to one.
            if (!window_) return DISP_E_MEMBERNOTFOUND;
            putObject(result, window_);
            return S_OK;
        }
        if (id == kGetElementById) {
            VARIANT wanted;
            if (!argument(params, VT_BSTR, &wanted)) return DISP_E_BADPARAMCOUNT;
            // A null BSTR stands for the empty string here, since SysStringLen of null is 0.
            const std::wstring key(wanted.bstrVal ? wanted.bstrVal : L"",
                                   SysStringLen(wanted.bstrVal));
            VariantClear(&wanted);
            // The search covers the root, then its descendants, in document order.
            Node* found = root_->attribute(L"id") == key ? root_ : root_->findById(key);
            if (found) {
                putObject(result, found);
            } else {
                // A missing id returns VT_NULL with S_OK, so callers get null rather than a
                // failure.
                result->vt = VT_NULL;
            }
            return S_OK;
        }
        if (id == kAll) {
            auto* all = new Collection(root_, true);
            putObject(result, all);
            all->Release();
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

  private:
    Node* root_;
    IDispatch* window_ = nullptr;
};

}  // namespace

// The window object of one browser pane: its document is the page the pane shows now.
class BrowserWindow final : public DispatchBase {
  public:
    // Holds only a pointer to the page, so the page must outlive this window object.
    explicit BrowserWindow(Page& page) : shown_(&page) {}
    void show(Page& page) { shown_ = &page; }

  protected:
    DISPID memberId(const wchar_t* name) const override {
        return sameName(name, L"document") ? static_cast<DISPID>(kDocument) : DISPID_UNKNOWN;
    }
    HRESULT call(DISPID id, DISPPARAMS*, VARIANT* result) override {
        if (id != kDocument) return DISP_E_MEMBERNOTFOUND;
        // The document is read when asked, so after show() callers reach the new page's document.
        putObject(result, shown_->document());
        return S_OK;
    }

  private:
    Page* shown_;
};

// A non-null window must be one this function returned earlier, since it is cast straight back to
// BrowserWindow. A newly made window is never freed, and the caller keeps the pointer.
IDispatch* showIn(IDispatch* window, Page& page) {
    auto* w = window ? static_cast<BrowserWindow*>(window) : new BrowserWindow(page);
    w->show(page);
    // The cast holds because every Page builds its document as a Document in its constructor.
    static_cast<Document*>(page.document())->setWindow(w);
    return w;
}

void Page::clear(Node* parent) { parent->clearChildren(); }

// The body is appended after the head, so it is the root's last child.
Page::Page() {
    root_ = element(L"HTML", {});
    Node* head = element(L"HEAD", {});
    body_ = element(L"BODY", {});
    append(root_, head);
    append(root_, body_);
    document_ = new Document(root_);
    // Listed with the nodes so that disconnect cuts the document off as well. Collections made by
    // all are not listed.
    objects_.push_back(document_);
}

Node* Page::element(std::wstring tag,
                    std::vector<std::pair<std::wstring, std::wstring>> attributes) {
    Node* n = new Node(std::move(tag), std::move(attributes), false);
    objects_.push_back(n);
    return n;
}

Node* Page::text(std::wstring value) {
    Node* n = new Node(std::move(value), {}, true);
    objects_.push_back(n);
    return n;
}

// Each listed object gets CoDisconnectObject, so proxies in other processes fail on later calls
// while the objects themselves stay allocated.
void Page::disconnect() {
    for (IUnknown* object : objects_) CoDisconnectObject(object, 0);
}

void Page::append(Node* parent, Node* child) { parent->appendChild(child); }

Node* Page::byId(const std::wstring& id) const { return root_->findById(id); }

Node* add(Page& page, Node* parent, const wchar_t* tag,
          std::vector<std::pair<std::wstring, std::wstring>> attributes, const std::wstring& text) {
    Node* e = page.element(tag, std::move(attributes));
    // The text node goes into the new element before the element is attached, and an empty text
    // adds no text node at all.
    if (!text.empty()) Page::append(e, page.text(text));
    Page::append(parent, e);
    return e;
}

}  // namespace standin
