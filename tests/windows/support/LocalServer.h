#pragma once

#include <winsock2.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pelmo::wintest {

// A one-page HTTP server on 127.0.0.1 (a free port) for the version check: it
// answers every request with the page set last and keeps the requests it got. Told
// to hold, it takes requests and answers none of them: a service that hangs.
class LocalServer {
  public:
    LocalServer();
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    bool listening() const { return listener_ != INVALID_SOCKET; }
    int port() const { return port_; }
    void answer(int status, std::string body);
    // Takes requests from now on without answering; their connections stay open
    // until the server ends.
    void hold();
    int requests() const;
    std::string lastRequest() const;
    void reset();

  private:
    void serve();

    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    int requests_ = 0;
    std::string last_;
    bool holding_ = false;
    std::vector<SOCKET> held_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace pelmo::wintest
