#pragma once

#include <windows.h>
#include <wininet.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "ui/forms/VersionCompare.h"

namespace pelmo::win32ui {

// The version check over WinINet: posts "softname=taobao" to the maker's
// getver.asp on a worker thread and tells the window when the reply has been judged
// (kDoneMessage with the request's number). Only the newest request counts: one
// started while another is under way replaces it, and at most one status line
// follows each completed page. An unreachable service, an HTTP error or a page
// without a proper version gives no line.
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

  private:
    void run(unsigned id, std::wstring url);

    HWND window_;
    forms::OwnVersion own_;
    mutable std::mutex mutex_;
    unsigned latest_ = 0;
    bool pending_ = false;
    std::optional<std::string> line_;
    HINTERNET session_ = nullptr;
    std::thread worker_;
};

// The reply body as UTF-8, decoded by the charset that the Content-Type header or
// the page itself names (UTF-8, GBK/GB2312/GB18030); the ANSI code page otherwise.
std::string DecodeReply(const std::string& body, const std::string& contentType);

}  // namespace pelmo::win32ui
