#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "relay/RelayContext.h"

namespace pelmo::relay {

// What became of a text handed to a channel's window.
struct SendOutcome {
    enum class Result {
        Taken,     // the window took the text (its box emptied after Enter)
        NotTaken,  // nothing went out: the text may be sent again
        Unknown,   // the window went away or stopped answering after Enter: it may or may
                   // not have gone out
    };
    Result result = Result::NotTaken;
    // Why it was not taken, as a status line says it; empty when taken.
    std::string cause;
    bool taken() const { return result == Result::Taken; }
};

// Causes of texts that were not taken.
inline constexpr std::string_view kNoSmsWindow = "打开短信窗口失败";
inline constexpr std::string_view kPhoneNotBound = "您的账号未绑定手机，不能发短信";
inline constexpr std::string_view kNoSmsLeft = "可发短信数为0，不能发短信";
inline constexpr std::string_view kSmsBoxDead = "短信窗口的短信内容框不可用";
inline constexpr std::string_view kSmsNotTaken = "短信窗口未接收短信内容";
inline constexpr std::string_view kNoSmsRecipientBox = "短信窗口的收信人号码框不可用";
inline constexpr std::string_view kSmsRecipientRefused = "短信窗口的收信人号码框未接受您的手机号码";
inline constexpr std::string_view kNoFetionWindow = "飞信聊天窗口尚未打开或者被关闭";
inline constexpr std::string_view kFetionBoxDead = "飞信聊天窗口的输入框不可用";
inline constexpr std::string_view kFetionNotTaken = "飞信聊天窗口未接收消息内容";
// Said once by the relay tick as well: the forward holding a text back adds no second
// line for it.
inline constexpr std::string_view kSmsNotAnswering = "阿里旺旺没有响应，Pelmo等它恢复后继续";
inline constexpr std::string_view kFetionNotAnswering = "飞信没有响应，消息稍后再发";

// Runs just before a text is written into a channel's box, once nothing more stands
// in its way: the forward's record is written then.
using BeforeWriting = std::function<void()>;

// Writes the text into the first SMS window's message box with the owner's number as
// recipient and posts Enter, unless no phone is bound, the SMS still allowed read 0,
// the box has gone, or the recipient box was not found or does not hold the owner's
// number once it was written (the text would go to someone else, or nowhere). Waits (bounded) for
// the box to take the text before and after.
SendOutcome SendBySms(RelayContext& ctx, std::string_view text,
                      const BeforeWriting& beforeWriting = {});
// The same through the Fetion chat window's input box; line breaks are flattened so
// that a text we send can never forge an entry header of the Fetion history.
SendOutcome SendByFetion(RelayContext& ctx, std::string_view text,
                         const BeforeWriting& beforeWriting = {});

// The SMS still allowed as the first SMS window shows them; nullopt without one or
// when its box reads no whole number.
std::optional<int> SmsLeftShown(RelayContext& ctx);

}  // namespace pelmo::relay
