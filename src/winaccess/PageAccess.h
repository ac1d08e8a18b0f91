#pragma once

#include "platform/Desktop.h"

namespace pelmo::winaccess {

// The live HTML document of a browser-control window, or nullptr. Never throws,
// reports nothing; nothing is cached between calls.
platform::HtmlDocumentPtr GetHtmlDocument(platform::Desktop& desktop,
                                          platform::WindowHandle browserWindow);

}  // namespace pelmo::winaccess
