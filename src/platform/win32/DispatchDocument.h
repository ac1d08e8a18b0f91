#pragma once

#include "platform/HtmlDocument.h"
#include "platform/win32/ComSupport.h"

namespace pelmo::win32 {

// A page of a browser control, reached over COM and used through name-based calls
// only (getElementById, all, and the node members of HtmlNode). Every member that
// the object lacks, and every call that fails (the page's process has gone, say),
// answers "missing". Must be used and released on the thread that fetched it.
platform::HtmlDocumentPtr makeDispatchDocument(ComRef<IDispatch> document);

}  // namespace pelmo::win32
