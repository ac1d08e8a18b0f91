#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "ui/forms/VersionCompare.h"

namespace pelmo::win32ui {

// The version check over WinINet: posts "softname=taobao" to the maker's
// getver.asp on a worker thread and tells the window when the reply has been judged
// (kDoneMessage with the request's number). One request at a time: while one is
// under way (its worker not yet done, at most the time-outs and the reading
// deadline), no other starts. At most one status line follows each completed
// page. An unreachable service, an HTTP error or a page without a proper version
// gives no line.
//
// The window's thread never waits for the network or for a worker: a request
// under way at destruction is cancelled by closing its WinINet handles, and its
// worker ends on its own.
class VersionRequest {
  public:
    static constexpr UINT kDoneMessage = WM_APP + 21;

    explicit VersionRequest(HWND window, forms::OwnVersion own);
    ~VersionRequest();
    VersionRequest(const VersionRequest&) = delete;
    VersionRequest& operator=(const VersionRequest&) = delete;

    // Starts a request to url (http or https). False when it could not start or
    // another one is under way (see pending).
    bool start(const std::string& url);
    // Whether a request is under way: started and its outcome not yet taken.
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
