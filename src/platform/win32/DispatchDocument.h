#pragma once

#include <memory>

#include "platform/HtmlDocument.h"
#include "platform/win32/ComSupport.h"

namespace pelmo::win32 {

// How a page's member ids are had: looked up once per page for each kind of object
// (the document, its nodes, its collections) and then invoked directly, or looked up
// by name on every call, as a plain late-bound caller does.
enum class MemberLookup { Once, EveryCall };

// A page of a browser control, reached over COM (getElementById, all, and the node
// members of HtmlNode). Every member that an object lacks, and every call that fails
// (the page's process has gone, say), answers "missing". Must be used and released on
// the thread that fetched it.
class PageDocument : public platform::HtmlDocument {
  public:
    // Whether the document is still worth keeping for later reads: no call on it or on
    // its nodes has failed for another reason than a missing member, and its browser
    // window still shows this very document (one call). false when that cannot be told.
    virtual bool stillShown() const = 0;
};

std::shared_ptr<const PageDocument> makeDispatchDocument(ComRef<IDispatch> document,
                                                         MemberLookup lookup = MemberLookup::Once);

}  // namespace pelmo::win32
