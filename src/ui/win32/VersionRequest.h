#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "ui/forms/VersionCompare.h"

namespace pelmo::win32ui {

// The version check over WinINet: posts "softname=taobao" to the maker's
// getver.asp on a worker thread and tells the window when the reply has been judged
// (kDoneMessage with the request's number). Only the newest request counts: one
// started while another is under way replaces it, and at most one status line
// follows each completed page. An unreachable service, an HTTP error or a page
// without a proper version gives no line.
//
// The window's thread never waits for the network or for a worker: a replaced
// request and every request under way at destruction are cancelled by closing
// their WinINet handles, and their workers end on their own.
class VersionRequest {
  public:
    static constexpr UINT kDoneMessage = WM_APP + 21;

    explicit VersionRequest(HWND window, forms::OwnVersion own);
    ~VersionRequest();
    VersionRequest(const VersionRequest&) = delete;
    VersionRequest& operator=(const VersionRequest&) = delete;

    // Starts a request to url (http or https). False when it could not start.
    bool start(const std::string& url);
    bool pending() const;
    // The status line of the request numbered id, once; nullopt for a replaced
    // request or one with nothing to report.
    std::optional<std::string> take(unsigned id);

    struct Call;
    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
};

// The reply body as UTF-8, decoded by the charset that the Content-Type header or
// the page itself names (UTF-8, GBK/GB2312/GB18030); the ANSI code page otherwise.
std::string DecodeReply(const std::string& body, const std::string& contentType);

}  // namespace pelmo::win32ui
