#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/HtmlDocument.h"

namespace pelmo::winaccess {

// One way a read went into a page: to the element with that id, down its last children
// lastChildHops times, then back over previous siblings. nodes holds what it met, in
// order, the element first; a null node where the way ran out.
struct PageLeg {
    std::string id;
    int lastChildHops = 0;
    std::vector<platform::HtmlNodePtr> nodes;
};

// What a read of a page met on its way to the newest message, kept until the next
// read: the document, the legs, and the element whose last child held the newest
// message's msgid. Going the same way again and meeting the very same nodes, one call
// per node and no walk, shows that the conversation has not grown since.
class PageMark {
  public:
    PageMark() = default;
    // newestId is the msgid read (empty when the page held no message); holderBox may
    // be null when there was no message.
    // elementCount is the page's element count taken before the read, when known.
    PageMark(platform::HtmlDocumentPtr document, std::vector<PageLeg> legs, std::string newestId,
             platform::HtmlNodePtr holderBox, platform::HtmlNodePtr holderLast,
             std::optional<long> elementCount = std::nullopt);

    // Whether a read of document now would meet what this mark was taken of, for a
    // reader whose last seen msgid is lastSeenId: the same document, the same nodes on
    // every leg, the same last child of the message's content, and the reader still at
    // that message. false for an empty mark, for another document and for a page that
    // cannot tell its nodes apart; the reader then reads the page.
    bool holds(const platform::HtmlDocumentPtr& document, const std::string& lastSeenId) const;
    // The message element the mark ends at when it was taken of the message lastSeenId;
    // nullptr otherwise. A walk back that meets this very node need not read it again.
    platform::HtmlNodePtr elementOf(const std::string& lastSeenId) const;

    // Whether document is the one the mark was taken of and, by its count taken at this
    // tick, holds as many elements as it did then: no element came since. false when
    // either count is unknown.
    bool sameCount(const platform::HtmlDocumentPtr& document,
                   std::optional<long> elementCount) const;
    // The count, taken again, of a page found unchanged otherwise.
    void recount(std::optional<long> elementCount) { elementCount_ = elementCount; }
    const platform::HtmlDocumentPtr& document() const { return document_; }

  private:
    platform::HtmlDocumentPtr document_;
    std::vector<PageLeg> legs_;
    std::string newestId_;
    platform::HtmlNodePtr holderBox_;
    platform::HtmlNodePtr holderLast_;
    std::optional<long> elementCount_;
};

}  // namespace pelmo::winaccess
