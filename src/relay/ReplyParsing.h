#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The two reply conventions of the owner's phone, as pure functions over text.
// None of them throws; text that is no reply gives nullopt.
namespace pelmo::relay {

// A reply from the phone: the chat it names and the text to type there.
struct Reply {
    // The chat number as written (trimmed), for status lines.
    std::string numberText;
    // The chat number; nullopt when the number lies outside the 32-bit range, so it
    // names no chat.
    std::optional<std::int32_t> number;
    std::string text;
};

// Whether an SMS history sender is the owner's phone: its digits equal the number's,
// allowing a leading 86 or +86 (blanks and hyphens between digits ignored). An empty
// number recognises no one, and no sender with anything but a number in it.
bool IsOwnerSmsSender(std::string_view sender, std::string_view phonenumber);

// An SMS reply "<n>#<text>": only the first "#" splits, the text keeps any further
// one. The number is read from the part before the first "#", after its first ")"
// when it holds one. nullopt without a "#" or when that part is not a whole number.
std::optional<Reply> ParseSmsReply(std::string_view msgText);

// A Fetion reply body "<n>#<text>", split at the first "#" only. nullopt without a
// "#" or when the part before it is not a whole number.
std::optional<Reply> ParseFetionReply(std::string_view body);

// Cuts text appended to the Fetion history into entries: the first starts at the
// beginning, each further one at a header line that follows a CR LF. Every entry
// keeps its own closing CR LF. Empty text gives no entry.
std::vector<std::string> SplitFetionEntries(std::string_view newText,
                                            std::span<const std::string> accounts);

// Whether one line (without its CR LF) is an entry header: it begins, in any letter
// case, with one of the (non-empty) accounts as configured, one space, then a date
// and/or time holding at least one "h:mm" and nothing else. A reply line such as
// "明天 9:30" is no header.
bool IsFetionHeaderLine(std::string_view line, std::span<const std::string> accounts);

// A time as Fetion may show it, "(14:03:22)" or "（14:03:22）：", without its brackets
// and colon; any other text as it is.
std::string_view UnbracketedTime(std::string_view when);

// One Fetion entry cut into its first line (with its CR LF) and its body (the text
// after the first line without the closing two characters). nullopt when the entry
// is too short to hold both.
struct FetionEntry {
    std::string header;
    std::string body;
};
std::optional<FetionEntry> CutFetionEntry(std::string_view entry);

// Whether a Fetion entry header (its CR LF allowed) was written by the phone's
// account: the whole account in any letter case, one space and the entry's time, as
// IsFetionHeaderLine judges it, and not a header of the local account that reads so
// ("abc 1 14:03" is the local "abc 1"'s, not the phone "abc"'s). An empty phone
// account, or one equal to the local account, is nobody.
bool IsOwnerFetionHeader(std::string_view header, std::string_view fetionremote,
                         std::string_view fetionlocal);

}  // namespace pelmo::relay
