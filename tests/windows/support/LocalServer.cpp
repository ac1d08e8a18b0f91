/*
 * Serves HTTP requests on one background thread that the constructor starts. The thread accepts
 * one loopback connection at a time, reads the request in full, and records it. It then answers
 * with the status and body set last, or keeps the socket open while holding. The mutex guards
 * everything the test thread sets or reads, and the destructor ends the loop through stop_.
 */
#include "support/LocalServer.h"

#include <ws2tcpip.h>

#include <chrono>

namespace pelmo::wintest {

LocalServer::LocalServer() {
    WSADATA data;
    // WSAStartup is paired with WSACleanup in the destructor, and port 0 lets the system choose a
    // free port, which getsockname reads back.
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int size = sizeof address;
    if (listener_ == INVALID_SOCKET ||
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        // On any failure no thread starts, listening() is false and port() stays 0.
        if (listener_ != INVALID_SOCKET) closesocket(listener_);
        listener_ = INVALID_SOCKET;
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread(&LocalServer::serve, this);
}

LocalServer::~LocalServer() {
    // stop_ is set before the listener closes, so the thread leaves its loop. Held sockets are
    // closed only after the join, because the thread may still add to held_.
    stop_ = true;
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
    if (thread_.joinable()) thread_.join();
    for (SOCKET held : held_) closesocket(held);
    WSACleanup();
}

void LocalServer::answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
}

void LocalServer::hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
}

int LocalServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string LocalServer::lastRequest() const {
    std::lock_guard lock(mutex_);
    return last_;
}

void LocalServer::reset() {
    std::lock_guard lock(mutex_);
    requests_ = 0;
    last_.clear();
}

void LocalServer::serve() {
    // Bounded: the server stops with the test, or after a minute at the latest.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!stop_ && std::chrono::steady_clock::now() < until) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(listener_, &ready);
        timeval wait{0, 200000};
        // The 200 ms select timeout bounds how long stop_ and the one-minute deadline go
        // unchecked.
        if (select(0, &ready, nullptr, nullptr, &wait) <= 0) continue;
        SOCKET client = accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET) continue;
        std::string request;
        char buffer[2048];
        // Headers, then as many body bytes as Content-Length says.
        for (;;) {
            const int got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
            const auto end = request.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            std::size_t length = 0;
            const auto at = request.find("Content-Length:");
            // 15 is the length of "Content-Length:", and stoul skips the space after it. Example:
            // headers ending at offset 100 with length 12 stop the loop once 116 bytes are in.
            if (at != std::string::npos && at < end) length = std::stoul(request.substr(at + 15));
            if (request.size() >= end + 4 + length) break;
        }
        std::string reply;
        {
            std::lock_guard lock(mutex_);
            ++requests_;
            last_ = request;
            // A held connection still counts as a request, but it is never answered.
            if (holding_) {
                held_.push_back(client);
                continue;
            }
            reply = "HTTP/1.1 " + std::to_string(status_) +
                    " X\r\nContent-Type: text/html; charset=utf-8\r\n"
                    "Content-Length: " +
                    std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
        }
        send(client, reply.data(), static_cast<int>(reply.size()), 0);
        shutdown(client, SD_SEND);
        closesocket(client);
    }
}

}  // namespace pelmo::wintest
