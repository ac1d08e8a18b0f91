#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/HtmlDocument.h"

namespace pelmo::html {

// A page parsed with gumbo into a node tree with the browser control's surface.
// Whitespace-only text between elements is left out, as the chat client's browser
// control never shows it. The page is live: documents handed out see later appends.
class HtmlPage {
  public:
    HtmlPage();
    ~HtmlPage();
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    // Builds a page from markup (malformed markup is repaired as a browser would);
    // never fails.
    static std::unique_ptr<HtmlPage> fromString(std::string_view html);
    // nullptr when the file cannot be read.
    static std::unique_ptr<HtmlPage> fromFile(const std::filesystem::path& file);

    // Parses a markup fragment and appends its nodes as the last children of the
    // element with that id (the first one); false when there is no such element.
    // Costs nothing per node already on the page.
    bool appendFragment(std::string_view elementId, std::string_view html);
    // The same under an element of this page (for parents without an id); false
    // when the node is not an element of this page.
    bool appendFragmentTo(const platform::HtmlNodePtr& parent, std::string_view html);

    // The text of the whole page as the browser control shows it: what the root
    // element's innerText gives.
    std::string text() const;

    // The document surface; shares the page, so it stays valid and live.
    platform::HtmlDocumentPtr document() const;

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace pelmo::html
