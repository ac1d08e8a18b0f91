#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "platform/Host.h"
#include "platform/HtmlDocument.h"
#include "winaccess/ChatMessage.h"
#include "winaccess/PageMark.h"

// How a history page of the chat client is read, for the chat pages and the SMS
// history alike: the walk to the newest message element, the reading of an element,
// the walk back to the message last seen, and the read step both readers share.
namespace pelmo::relay {

// The last message element at or before start among its siblings, or nullptr
// (also when a node without an id is met on the way).
platform::HtmlNodePtr FindLastMessageElement(const platform::HtmlNodePtr& start);

// The same search, telling "no message element before start" (element null, failed
// false) from a walk that broke on a node without an id or a null start (failed true).
// passed holds every node looked at, from start back to the element found (its last).
struct MessageElementSearch {
    platform::HtmlNodePtr element;
    bool failed = false;
    std::vector<platform::HtmlNodePtr> passed;
};
MessageElementSearch SearchLastMessageElement(const platform::HtmlNodePtr& start);

// The message an element holds, from its descendants' sender span, time span and
// content div (a later match overwrites an earlier one). false, with out left as it
// was, when the element cannot be read: no descendants, a time with no ")" or with
// ")" first, a content div without a last child or whose last child has no text or
// no "msgid". withDate puts the host's short date and a space before the time.
// holder, when given, gets the content div and the last child the msgid was read from.
struct MessageHolder {
    platform::HtmlNodePtr box;
    platform::HtmlNodePtr last;
};
bool ParseMessageElement(const platform::HtmlNode& element, bool withDate, platform::Host& host,
                         winaccess::ChatMessage& out, MessageHolder* holder = nullptr);
// A message read from a page with the element that holds it.
struct PageMessage {
    platform::HtmlNodePtr element;
    winaccess::ChatMessage message;
};

// The messages from newest back to (not including) the anchor, newest first, walking
// back over newest's earlier siblings. The anchor is met by its msgid or, when it
// carries a text, by the same sender, clock and text (a page shown anew gives its
// messages new ids); newest itself may be it (nothing is fresh then). Elements that
// cannot be read are passed over (they hold no msgid to remember). anchorFound false
// means the walk reached the first sibling without meeting the anchor; every message
// was collected. anchorElement, when known, is the element that held the anchor:
// meeting that very node ends the walk without reading it again.
struct CatchUp {
    std::vector<PageMessage> fresh;
    bool anchorFound = false;
};
CatchUp CollectBackTo(PageMessage newest, const winaccess::ChatMessage& anchor, bool withDate,
                      platform::Host& host, const platform::HtmlNodePtr& anchorElement = nullptr);
// The same with an anchor known by its msgid alone.
CatchUp CollectBackTo(PageMessage newest, const std::string& anchor, bool withDate,
                      platform::Host& host, const platform::HtmlNodePtr& anchorElement = nullptr);
// Whether a message read from a page is the anchor: the same msgid, or the same
// sender, clock (the date put before it aside) and text.
bool SameMessage(const winaccess::ChatMessage& read, const winaccess::ChatMessage& anchor);

// Where a reader found the newest message of a page, and the way it went there.
struct NewestOnPage {
    PageMessage newest;
    // Whether the page's times carry no date, so the host's date is put before them.
    bool withDate = true;
    std::vector<winaccess::PageLeg> legs;
    MessageHolder holder;
};

// One read of a page by a reader whose last seen message has the msgid lastSeenId.
struct PageReading {
    // The page's newest message when it is not the one last seen.
    std::optional<winaccess::ChatMessage> newest;
    // The messages to take up, oldest first; none when the newest is not to be taken
    // (the page holds only what came before, or another reader took it up).
    std::vector<PageMessage> fresh;
    // The mark to keep once every fresh message is taken up.
    winaccess::PageMark mark;
};

// The read step of the chat and the SMS readers: nothing when kept (the mark of the
// last complete read) shows that the page has not grown; otherwise kept is cleared,
// findNewest finds the newest message (nothing when the page cannot be read: kept
// then holds only the page and its count) and, when it is not the one last seen,
// since gives the messages to take up, newest first, walking back from it
// (lastElement: the element of the last seen message when the page still holds it).
// elementCount, the page's element count taken before the read when the reader keeps
// counts, goes into the marks.
std::optional<PageReading> ReadPageSince(
    const platform::HtmlDocumentPtr& doc, winaccess::PageMark& kept, const std::string& lastSeenId,
    const std::function<std::optional<NewestOnPage>(const platform::HtmlDocument&)>& findNewest,
    const std::function<std::vector<PageMessage>(PageMessage newest, bool withDate,
                                                 const platform::HtmlNodePtr& lastElement)>& since,
    std::optional<long> elementCount = std::nullopt);

// A page's element count as taken at this tick (one call on the page), so that a page
// is counted once a tick however many steps look at its count.
struct TickCount {
    platform::HtmlDocumentPtr page;
    std::optional<long> count;
};
// The count of doc: the one taken at this tick when taken is of doc, otherwise taken
// now (one call).
std::optional<long> CountOnce(const platform::HtmlDocumentPtr& doc, const TickCount& taken);

// Pages a reader that hears the desktop's signals reads without being told to: every
// chat and SMS page once in this many relay ticks, 4 s (a page shown afresh in the same
// window, as a reload does, is told by nothing). Each costs a call more than a glance:
// with 20 chats every 4 ticks it was a fifth of a quiet tick's calls.
inline constexpr int kSlowCheckTicks = 8;

// Whether a page with mark kept, whose window was not told changed, can be passed over
// at this tick: it was read before, its slow check is not due (turn: the tick's number
// plus the reader's own, so that not every page is checked at one tick), its program
// answers, and it holds as many elements as then (one call, its count kept in taken
// for the read that follows). A page whose program does not answer is passed over
// too: nothing can be read there now.
bool QuietAtGlance(platform::Desktop& desktop, platform::WindowHandle pane,
                   const winaccess::PageMark& kept, long turn, TickCount& taken);

}  // namespace pelmo::relay
