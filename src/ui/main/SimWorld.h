#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

#include "platform/sim/ChatClient.h"
#include "platform/sim/Phone.h"
#include "platform/sim/SimDesktop.h"

namespace pelmo::ui {

// The simulated desktop the program drives where the real chat programs are not
// available: the chat client, Fetion and the owner's phone, moved on in real time
// by a timer (posted input is delivered, timed events happen).
class SimWorld : public QObject {
    Q_OBJECT
  public:
    SimWorld();
    ~SimWorld() override;

    sim::SimDesktop& desktop() { return desktop_; }
    sim::Phone& phone() { return phone_; }
    sim::ChatClient* chatClient() { return client_.get(); }
    sim::Fetion* fetion() { return fetion_.get(); }

    // Logs the chat client in with the shop's account (none when it is empty), the
    // bound phone and the SMS icon position of the options, and Fetion with the two
    // accounts (when both are set).
    void loginPrograms(const std::string& account, const sim::ChatClient::LoginOptions& options,
                       const std::string& fetionLocal, const std::string& fetionRemote);
    // The options the chat client was logged in with.
    const sim::ChatClient::LoginOptions& clientOptions() const { return clientOptions_; }
    // Opens customer chats "buyer01" .. "buyerNN", each with one message waiting.
    void openChats(int count);

    // Starts moving the simulation on in real time every interval.
    void startClock(int intervalMs = 50);

  private:
    void tick();

    sim::SimDesktop desktop_;
    sim::Phone phone_;
    std::unique_ptr<sim::ChatClient> client_;
    std::unique_ptr<sim::Fetion> fetion_;
    sim::ChatClient::LoginOptions clientOptions_;
    QTimer clock_;
    QElapsedTimer elapsed_;
    qint64 advancedMs_ = 0;
};

}  // namespace pelmo::ui
