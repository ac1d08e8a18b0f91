#pragma once

#include <string>

namespace pelmo::store {

// The channel customer texts go out by (the smsplatform setting, stored as its
// number): the chat client's SMS window, a Fetion chat window, or QQ, which is
// only stored (texts are then dropped unsent).
enum class Channel { Sms = 0, Fetion = 1, Qq = 2 };

// The settings held in memory while the program runs, named after their keys.
// loadSettings fills them from the store; the defaults are the start-up values.
struct Settings {
    std::string taobaoid;
    std::string phonenumber;
    int smsplatform = 0;  // a Channel's number; loading takes 0 to 2 only
    int SMSPosx = 125;    // x of the SMS icon on the client's toolbar
    std::string fetionlocal;
    std::string fetionremote;
    std::string qqlocal;
    std::string qqremote;
    int filterlongad = 0;  // long-message filter on at exactly 1
    int longadlength = 100;
    int filterofflinemsg = 0;  // offline-notice filter on at exactly 1
    int writelog = 0;          // log file written at exactly 1
    int notifyowner = 1;       // the owner's phone told of a channel gone, at exactly 1
    int replynotice = 1;       // the owner's phone told of a reply not typed, at exactly 1

    Channel channel() const { return static_cast<Channel>(smsplatform); }
};

}  // namespace pelmo::store
