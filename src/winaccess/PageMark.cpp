/*
 * Records the nodes a page read met, and tells whether the page is unchanged by meeting them
 * again. holds retraces each leg from getElementById, first down last children and then back over
 * previous siblings, comparing node identity. sameCount compares element counts taken of the same
 * document. elementOf hands back the newest message element.
 */
#include "winaccess/PageMark.h"

#include <cstddef>
#include <utility>

namespace pelmo::winaccess {
namespace {

using platform::HtmlNodePtr;

// Nodes compare by identity through sameNode. Two nulls match, and one null against a node does
// not.
bool sameOrBothNone(const HtmlNodePtr& now, const HtmlNodePtr& then) {
    if (!now || !then) return !now && !then;
    return now->sameNode(*then);
}

}  // namespace

PageMark::PageMark(platform::HtmlDocumentPtr document, std::vector<PageLeg> legs,
                   std::string newestId, HtmlNodePtr holderBox, HtmlNodePtr holderLast,
                   std::optional<long> elementCount)
    : document_(std::move(document)),
      legs_(std::move(legs)),
      newestId_(std::move(newestId)),
      holderBox_(std::move(holderBox)),
      holderLast_(std::move(holderLast)),
      elementCount_(elementCount) {}

bool PageMark::sameCount(const platform::HtmlDocumentPtr& document,
                         std::optional<long> elementCount) const {
    // An unknown count on either side gives false rather than a guess.
    if (!document_ || document != document_ || !elementCount_) return false;
    return elementCount && *elementCount == *elementCount_;
}

bool PageMark::holds(const platform::HtmlDocumentPtr& document,
                     const std::string& lastSeenId) const {
    if (!document_ || document != document_ || legs_.empty() || lastSeenId != newestId_) {
        return false;
    }
    for (const PageLeg& leg : legs_) {
        if (leg.nodes.empty()) return false;
        HtmlNodePtr node = document->getElementById(leg.id);
        if (!sameOrBothNone(node, leg.nodes.front())) return false;
        for (std::size_t k = 1; k < leg.nodes.size(); ++k) {
            if (!node) return false;  // a leg goes on only from a node
            // With lastChildHops 2 and four nodes, steps 1 and 2 go to the last child, and step 3
            // goes to the previous sibling.
            node = static_cast<int>(k) <= leg.lastChildHops ? node->lastChild()
                                                            : node->previousSibling();
            if (!sameOrBothNone(node, leg.nodes[k])) return false;
        }
    }
    // A message that grows in place (a second text in its content) shows here.
    if (holderBox_ && !sameOrBothNone(holderBox_->lastChild(), holderLast_)) return false;
    return true;
}

platform::HtmlNodePtr PageMark::elementOf(const std::string& lastSeenId) const {
    // Without a holder box the read found no message, so there is no element to hand back.
    if (legs_.empty() || !holderBox_ || newestId_.empty() || lastSeenId != newestId_) {
        return nullptr;
    }
    return legs_.back().nodes.back();
}

}  // namespace pelmo::winaccess
