#include "winaccess/PageAccess.h"

namespace pelmo::winaccess {

platform::HtmlDocumentPtr GetHtmlDocument(platform::Desktop& desktop,
                                          platform::WindowHandle browserWindow) {
    if (browserWindow == platform::kNoWindow) return nullptr;
    // Callers learn of a missing page only by the null result, never by an exception.
    try {
        return desktop.htmlDocument(browserWindow);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace pelmo::winaccess
