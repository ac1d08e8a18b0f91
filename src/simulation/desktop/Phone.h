#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pelmo::sim {

enum class Channel { Sms, Fetion };

// The owner's phone: records every text it receives and sends replies through
// the channel the test or scenario picks.
class Phone {
  public:
    struct Received {
        Channel channel;
        std::string text;
    };

    const std::vector<Received>& received() const { return received_; }
    void receive(Channel channel, std::string text);
    // Called for every received text (the runner prints them).
    std::function<void(const Received&)> onReceive;

    // Replies: the programs register how a reply reaches the desktop.
    void replyBySms(const std::string& text);
    void replyByFetion(const std::string& text);
    std::function<void(const std::string&)> smsRoute;
    std::function<void(const std::string&)> fetionRoute;

  private:
    std::vector<Received> received_;
};

}  // namespace pelmo::sim
