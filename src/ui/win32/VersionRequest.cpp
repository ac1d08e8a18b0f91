#include "ui/win32/VersionRequest.h"

#include <wininet.h>

#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win32/AnsiText.h"
#include "ui/forms/AnswerCharset.h"

namespace pelmo::win32ui {

namespace {

constexpr char kBody[] = "softname=taobao";
constexpr wchar_t kHeaders[] = L"Content-Type: application/x-www-form-urlencoded\r\n";
constexpr DWORD kTimeoutMs = 15000;
// A service that trickles its answer is not read for longer than this.
constexpr ULONGLONG kReadingDeadlineMs = 30000;

}  // namespace

std::string DecodeReply(const std::string& body, const std::string& contentType) {
    const UINT cp = forms::AnswerCodePage(contentType, body);
    if (cp == CP_UTF8 || body.empty()) return body;
    const int n = MultiByteToWideChar(cp ? cp : CP_ACP, 0, body.data(),
                                      static_cast<int>(body.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(0, n)), L'\0');
    MultiByteToWideChar(cp ? cp : CP_ACP, 0, body.data(), static_cast<int>(body.size()),
                        wide.data(), n);
    return win32::utf8FromWide(wide);
}

// The WinINet handles of one request. Closing them cancels the request from any
// thread, at once; the worker closes what is left when it ends.
struct VersionRequest::Call {
    std::mutex mutex;
    bool closed = false;
    std::vector<HINTERNET> handles;  // the session first

    // Keeps a handle the worker opened; false (and the handle closed) when there is
    // none or the request has been cancelled meanwhile.
    bool keep(HINTERNET handle) {
        if (!handle) return false;
        std::lock_guard lock(mutex);
        if (closed) {
            InternetCloseHandle(handle);
            return false;
        }
        handles.push_back(handle);
        return true;
    }

    void close() {
        std::lock_guard lock(mutex);
        closed = true;
        for (auto it = handles.rbegin(); it != handles.rend(); ++it) InternetCloseHandle(*it);
        handles.clear();
    }
};

// What the window and the workers share; a worker keeps it alive after the window
// has gone.
struct VersionRequest::Shared {
    std::mutex mutex;
    HWND window = nullptr;  // none once the window's request object has gone
    forms::OwnVersion own;
    unsigned latest = 0;
    bool pending = false;
    std::optional<std::string> line;
    std::shared_ptr<Call> current;
};

namespace {

// Posts the request and judges the reply; nullopt when there is nothing to say or
// the request failed or was cancelled.
std::optional<std::string> fetchAndJudge(VersionRequest::Call& call, const std::wstring& url,
                                         forms::OwnVersion own) {
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    wchar_t host[256] = {};
    wchar_t path[2048] = {};
    parts.lpszHostName = host;
    parts.dwHostNameLength = static_cast<DWORD>(std::size(host));
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = static_cast<DWORD>(std::size(path));
    wchar_t extra[1024] = {};
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = static_cast<DWORD>(std::size(extra));
    if (!InternetCrackUrlW(url.c_str(), 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS))
        return std::nullopt;

    HINTERNET session = InternetOpenW(L"Pelmo", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!call.keep(session)) return std::nullopt;
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                         INTERNET_OPTION_RECEIVE_TIMEOUT}) {
        DWORD t = kTimeoutMs;
        InternetSetOptionW(session, option, &t, sizeof t);
    }
    HINTERNET connection =
        InternetConnectW(session, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (!call.keep(connection)) return std::nullopt;
    const std::wstring object = std::wstring(path) + extra;
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES |
                  INTERNET_FLAG_NO_UI;
    if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
    HINTERNET request =
        HttpOpenRequestW(connection, L"POST", object.c_str(), nullptr, nullptr, nullptr, flags, 0);
    if (!call.keep(request)) return std::nullopt;
    std::string body(kBody);
    if (!HttpSendRequestW(request, kHeaders, static_cast<DWORD>(-1L), body.data(),
                          static_cast<DWORD>(body.size())))
        return std::nullopt;
    DWORD status = 0;
    DWORD size = sizeof status;
    HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                   nullptr);
    // An HTTP error is a failed navigation: nothing is reported.
    if (status < 200 || status >= 300) return std::nullopt;
    wchar_t type[256] = {};
    DWORD typeSize = sizeof type;
    HttpQueryInfoW(request, HTTP_QUERY_CONTENT_TYPE, type, &typeSize, nullptr);
    std::string page;
    char buffer[4096];
    DWORD got = 0;
    // Only so much of a page is judged; the rest is not read.
    const ULONGLONG deadline = GetTickCount64() + kReadingDeadlineMs;
    while (page.size() < forms::kVersionAnswerLimit && GetTickCount64() < deadline &&
           InternetReadFile(request, buffer, sizeof buffer, &got) && got > 0)
        page.append(buffer, got);
    return forms::JudgeVersionAnswer(DecodeReply(page, win32::utf8FromWide(type)), own);
}

void runRequest(std::shared_ptr<VersionRequest::Shared> shared,
                std::shared_ptr<VersionRequest::Call> call, unsigned id, std::wstring url,
                forms::OwnVersion own) {
    std::optional<std::string> line = fetchAndJudge(*call, url, own);
    call->close();
    std::lock_guard lock(shared->mutex);
    if (id != shared->latest || !shared->window) return;
    shared->line = std::move(line);
    PostMessageW(shared->window, VersionRequest::kDoneMessage, id, 0);
}

}  // namespace

VersionRequest::VersionRequest(HWND window, forms::OwnVersion own)
    : shared_(std::make_shared<Shared>()) {
    shared_->window = window;
    shared_->own = own;
}

VersionRequest::~VersionRequest() {
    std::shared_ptr<Call> current;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->window = nullptr;
        ++shared_->latest;
        current = std::move(shared_->current);
    }
    // Ends a request under way at once; its worker finishes on its own.
    if (current) current->close();
}

bool VersionRequest::pending() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->pending;
}

bool VersionRequest::start(const std::string& url) {
    auto call = std::make_shared<Call>();
    unsigned id;
    {
        std::lock_guard lock(shared_->mutex);
        // One at a time: a worker under way is never left to run beside another.
        if (shared_->pending) return false;
        id = ++shared_->latest;
        shared_->pending = true;
        shared_->line.reset();
        shared_->current = call;
    }
    try {
        std::thread(runRequest, shared_, call, id, win32::wideFromUtf8(url), shared_->own).detach();
    } catch (const std::system_error&) {
        std::lock_guard lock(shared_->mutex);
        if (id == shared_->latest) shared_->pending = false;
        return false;
    }
    return true;
}

std::optional<std::string> VersionRequest::take(unsigned id) {
    std::lock_guard lock(shared_->mutex);
    if (id != shared_->latest) return std::nullopt;
    shared_->pending = false;
    return std::exchange(shared_->line, std::nullopt);
}

}  // namespace pelmo::win32ui
