/*
 * Drives a simulated desktop in real time. loginPrograms creates and logs in the chat client and
 * fetion_, and openChats fills the client with waiting customer chats. startClock starts a QTimer
 * whose tick advances desktop_ by the real time passed since the last advance. The destructor
 * stops the clock before releasing the programs, so no tick runs during teardown.
 */
#include "ui/main/SimWorld.h"

#include <cstdio>

namespace pelmo::ui {

SimWorld::SimWorld() { connect(&clock_, &QTimer::timeout, this, &SimWorld::tick); }

SimWorld::~SimWorld() {
    clock_.stop();
    fetion_.reset();
    client_.reset();
}

void SimWorld::loginPrograms(const std::string& account,
                             const sim::ChatClient::LoginOptions& options,
                             const std::string& fetionLocal, const std::string& fetionRemote) {
    // An empty account skips the client entirely and leaves client_ and clientOptions_ as they
    // were.
    if (!account.empty()) {
        clientOptions_ = options;
        client_ = std::make_unique<sim::ChatClient>(desktop_, phone_, account);
        client_->login(options);
    }
    // Both accounts must be non-empty; one alone creates nothing.
    if (!fetionLocal.empty() && !fetionRemote.empty()) {
        fetion_ = std::make_unique<sim::Fetion>(desktop_, phone_, fetionLocal, fetionRemote);
        fetion_->login();
        fetion_->openChat();
    }
}

void SimWorld::openChats(int count) {
    if (!client_) return;
    // A count of 0 or less opens nothing; a three-digit i still fits the 16-byte name buffer.
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "buyer%02d", i);
        client_->openChat(name);
        client_->customerSays(name, "你好，请问这款还有货吗？");
    }
}

void SimWorld::startClock(int intervalMs) {
    elapsed_.start();
    advancedMs_ = 0;
    clock_.start(intervalMs);
}

void SimWorld::tick() {
    const qint64 now = elapsed_.elapsed();
    // The step is measured from the last advance, not from the timer interval, so a late tick
    // catches up: ticks at 50 and 130 ms advance 50 and then 80 ms.
    const qint64 step = now - advancedMs_;
    if (step <= 0) return;
    advancedMs_ = now;
    desktop_.advance(std::chrono::milliseconds(step));
}

}  // namespace pelmo::ui
