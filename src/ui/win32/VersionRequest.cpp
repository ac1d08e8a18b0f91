#include "ui/win32/VersionRequest.h"

#include <wininet.h>

#include <algorithm>
#include <cctype>

#include "platform/win32/AnsiText.h"
#include "ui/forms/PageText.h"

namespace pelmo::win32ui {

namespace {

constexpr char kBody[] = "softname=taobao";
constexpr wchar_t kHeaders[] = L"Content-Type: application/x-www-form-urlencoded\r\n";
constexpr DWORD kTimeoutMs = 15000;

// Closes a WinINet handle once.
struct InternetHandle {
    HINTERNET h = nullptr;
    ~InternetHandle() {
        if (h) InternetCloseHandle(h);
    }
};

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

UINT codePageOf(const std::string& charset) {
    const std::string c = lower(charset);
    if (c.find("utf-8") != std::string::npos || c.find("utf8") != std::string::npos) return CP_UTF8;
    if (c.find("gb") != std::string::npos) return 936;
    if (c.find("big5") != std::string::npos) return 950;
    if (c.find("8859-1") != std::string::npos || c.find("latin") != std::string::npos) return 1252;
    return 0;
}

std::string charsetIn(const std::string& text) {
    const std::string l = lower(text);
    const auto at = l.find("charset=");
    if (at == std::string::npos) return {};
    std::string name = l.substr(at + 8, 20);
    name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    return name.substr(0, name.find_first_of(" ;>\"'/"));
}

}  // namespace

std::string DecodeReply(const std::string& body, const std::string& contentType) {
    UINT cp = codePageOf(charsetIn(contentType));
    if (!cp) cp = codePageOf(charsetIn(body.substr(0, 2048)));
    if (cp == CP_UTF8 || body.empty()) return body;
    const int n = MultiByteToWideChar(cp ? cp : CP_ACP, 0, body.data(),
                                      static_cast<int>(body.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(0, n)), L'\0');
    MultiByteToWideChar(cp ? cp : CP_ACP, 0, body.data(), static_cast<int>(body.size()),
                        wide.data(), n);
    return win32::utf8FromWide(wide);
}

VersionRequest::VersionRequest(HWND window, forms::OwnVersion own) : window_(window), own_(own) {}

VersionRequest::~VersionRequest() {
    {
        std::lock_guard lock(mutex_);
        ++latest_;
        // Closing the session ends a request under way at once.
        if (session_) InternetCloseHandle(session_);
        session_ = nullptr;
    }
    if (worker_.joinable()) worker_.join();
}

bool VersionRequest::pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

bool VersionRequest::start(const std::string& url) {
    unsigned id;
    {
        std::lock_guard lock(mutex_);
        id = ++latest_;
        pending_ = true;
        line_.reset();
        // The earlier request is replaced: its session goes, so its thread ends.
        if (session_) InternetCloseHandle(session_);
        session_ = InternetOpenW(L"Pelmo", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        if (!session_) {
            pending_ = false;
            return false;
        }
        for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                             INTERNET_OPTION_RECEIVE_TIMEOUT}) {
            DWORD t = kTimeoutMs;
            InternetSetOptionW(session_, option, &t, sizeof t);
        }
    }
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread(&VersionRequest::run, this, id, win32::wideFromUtf8(url));
    return true;
}

std::optional<std::string> VersionRequest::take(unsigned id) {
    std::lock_guard lock(mutex_);
    if (id != latest_) return std::nullopt;
    pending_ = false;
    return std::exchange(line_, std::nullopt);
}

void VersionRequest::run(unsigned id, std::wstring url) {
    HINTERNET session;
    {
        std::lock_guard lock(mutex_);
        if (id != latest_) return;
        session = session_;
    }
    std::optional<std::string> line;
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
    if (InternetCrackUrlW(url.c_str(), 0, 0, &parts) &&
        (parts.nScheme == INTERNET_SCHEME_HTTP || parts.nScheme == INTERNET_SCHEME_HTTPS)) {
        InternetHandle connection{InternetConnectW(session, host, parts.nPort, nullptr, nullptr,
                                                   INTERNET_SERVICE_HTTP, 0, 0)};
        const std::wstring object = std::wstring(path) + extra;
        DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI;
        if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
        InternetHandle request{connection.h
                                   ? HttpOpenRequestW(connection.h, L"POST", object.c_str(),
                                                      nullptr, nullptr, nullptr, flags, 0)
                                   : nullptr};
        std::string body(kBody);
        if (request.h && HttpSendRequestW(request.h, kHeaders, static_cast<DWORD>(-1L), body.data(),
                                          static_cast<DWORD>(body.size()))) {
            DWORD status = 0;
            DWORD size = sizeof status;
            HttpQueryInfoW(request.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                           &size, nullptr);
            wchar_t type[256] = {};
            DWORD typeSize = sizeof type;
            HttpQueryInfoW(request.h, HTTP_QUERY_CONTENT_TYPE, type, &typeSize, nullptr);
            std::string page;
            char buffer[4096];
            DWORD got = 0;
            // A reply page is small; a bigger one is cut off at 1 MB.
            while (page.size() < (1u << 20) &&
                   InternetReadFile(request.h, buffer, sizeof buffer, &got) && got > 0)
                page.append(buffer, got);
            // An HTTP error is a failed navigation: nothing is reported.
            if (status >= 200 && status < 300) {
                const auto judged = forms::JudgeVersionText(
                    forms::PageText(DecodeReply(page, win32::utf8FromWide(type))), own_);
                line = judged.line;
            }
        }
    }
    {
        std::lock_guard lock(mutex_);
        if (id != latest_) return;
        line_ = std::move(line);
    }
    PostMessageW(window_, kDoneMessage, id, 0);
}

}  // namespace pelmo::win32ui
