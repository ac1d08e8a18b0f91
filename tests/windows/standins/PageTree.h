#pragma once

// clang-format off
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
// clang-format on

#include <string>
#include <utility>
#include <vector>

// A chat page as the chat client's browser control shows it to other programs: a
// tree of elements and text nodes behind IDispatch, answering the late-bound
// members a reader of the page uses (getElementById, all, lastChild,
// previousSibling, nextSibling, id, tagName, innerText, hasChildNodes, attributes
// read as properties). Text nodes have no id, tagName, innerText or all, as in the
// browser. Member names match in any letter case.
//
// Nodes live as long as the stand-in process: remote readers may hold any of them,
// so they are counted but never freed.
namespace standin {

class Node;

class Page {
  public:
    Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // The html element; its last child is the body.
    Node* root() const { return root_; }
    Node* body() const { return body_; }
    Node* element(std::wstring tag, std::vector<std::pair<std::wstring, std::wstring>> attributes);
    Node* text(std::wstring value);
    static void append(Node* parent, Node* child);
    // Takes every child off parent (they stay alive, detached).
    static void clear(Node* parent);
    // The first element in document order with that id, or nullptr.
    Node* byId(const std::wstring& id) const;

    // The document object as handed to other processes (IDispatch, also answering
    // IID_IHTMLDocument).
    IDispatch* document() const { return document_; }
    // Cuts every object of the page off from the processes that hold it: their calls
    // fail from now on, as on a page the browser has torn down.
    void disconnect();

  private:
    Node* root_;
    Node* body_;
    IDispatch* document_;
    std::vector<IUnknown*> objects_;
};

// Makes page the one that a browser pane's window object shows (its document), the
// window object made on first use (pass nullptr) and returned; the page's
// parentWindow is then that window.
IDispatch* showIn(IDispatch* window, Page& page);

// Builds "<tag attr=value ...>text</tag>" below parent and returns the element.
Node* add(Page& page, Node* parent, const wchar_t* tag,
          std::vector<std::pair<std::wstring, std::wstring>> attributes,
          const std::wstring& text = {});

}  // namespace standin
