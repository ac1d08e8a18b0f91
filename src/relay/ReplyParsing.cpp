#include "relay/ReplyParsing.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "platform/Text.h"

namespace pelmo::relay {
namespace text = platform::text;
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct HashSplit {
    std::string_view head;
    std::string_view second;
};

// The parts before and after the first "#": only the first one splits.
std::optional<HashSplit> splitAtHash(std::string_view s) {
    auto first = s.find('#');
    if (first == std::string_view::npos) return std::nullopt;
    return HashSplit{s.substr(0, first), s.substr(first + 1)};
}

// The digits of a phone number written with an optional "+", blanks or hyphens;
// empty when anything else stands in it.
std::string phoneDigits(std::string_view s) {
    s = text::trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::string digits;
    for (char c : s) {
        if (isDigit(c)) {
            digits += c;
        } else if (c != ' ' && c != '-') {
            return {};
        }
    }
    return digits;
}

// Optional sign and decimal digits, blanks around: a number even when it does not
// fit 32 bits.
bool looksLikeWholeNumber(std::string_view s) {
    s = text::trim(s);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s) {
        if (!isDigit(c)) return false;
    }
    return true;
}

}  // namespace

std::string_view UnbracketedTime(std::string_view when) {
    for (std::string_view colon : {":", "\xEF\xBC\x9A"}) {
        if (when.ends_with(colon)) {
            when.remove_suffix(colon.size());
            break;
        }
    }
    for (auto [open, close] : {std::pair<std::string_view, std::string_view>{"(", ")"},
                               {"\xEF\xBC\x88", "\xEF\xBC\x89"}}) {
        if (when.starts_with(open) && when.ends_with(close) &&
            when.size() >= open.size() + close.size()) {
            return when.substr(open.size(), when.size() - open.size() - close.size());
        }
    }
    return when;
}

namespace {

// A clock word, "h:mm" or "hh:mm:ss": digits and colons holding one "h:mm".
bool isClockWord(std::string_view w) {
    bool clock = false;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const char c = w[i];
        if (!isDigit(c) && c != ':') return false;
        if (c == ':' && i > 0 && isDigit(w[i - 1]) && i + 2 < w.size() && isDigit(w[i + 1]) &&
            isDigit(w[i + 2])) {
            clock = true;
        }
    }
    return clock;
}

// A date word, "2010-05-01", "5/1", "2010.5.1": digits parted by at least one
// separator, a digit at each end.
bool isDateWord(std::string_view w) {
    if (w.empty() || !isDigit(w.front()) || !isDigit(w.back())) return false;
    bool separated = false;
    for (char c : w) {
        if (c == '-' || c == '/' || c == '.') {
            separated = true;
        } else if (!isDigit(c)) {
            return false;
        }
    }
    return separated;
}

// The rest of an entry header after the account: dates and clocks, one space apart,
// with at least one clock, and nothing else (brackets around it allowed). A bare
// number is no date: "abc 1 14:03" is the account "abc 1"'s header, not "abc"'s.
bool isEntryTime(std::string_view when) {
    when = UnbracketedTime(when);
    while (when.ends_with(' ')) when.remove_suffix(1);
    if (when.empty()) return false;
    bool clock = false;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = when.find(' ', start);
        const std::string_view word = when.substr(
            start, space == std::string_view::npos ? std::string_view::npos : space - start);
        if (isClockWord(word)) {
            clock = true;
        } else if (!isDateWord(word)) {
            return false;  // an empty word too: a leading or doubled space
        }
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return clock;
}

Reply makeReply(std::string_view numberText, std::string_view replyText) {
    Reply r;
    r.numberText = std::string(text::trim(numberText));
    r.number = text::parseWholeNumber(numberText);
    r.text = std::string(replyText);
    return r;
}

}  // namespace

bool IsOwnerSmsSender(std::string_view sender, std::string_view phonenumber) {
    const std::string owner = phoneDigits(phonenumber);
    const std::string from = phoneDigits(sender);
    if (owner.empty() || from.empty()) return false;
    return from == owner || from == "86" + owner || owner == "86" + from;
}

std::optional<Reply> ParseSmsReply(std::string_view msgText) {
    auto parts = splitAtHash(msgText);
    if (!parts) return std::nullopt;
    std::string_view indexText = parts->head;
    if (auto paren = indexText.find(')'); paren != std::string_view::npos) {
        indexText.remove_prefix(paren + 1);
    }
    if (!looksLikeWholeNumber(indexText)) return std::nullopt;
    return makeReply(indexText, parts->second);
}

std::optional<Reply> ParseFetionReply(std::string_view body) {
    auto parts = splitAtHash(body);
    if (!parts || !looksLikeWholeNumber(parts->head)) return std::nullopt;
    return makeReply(parts->head, parts->second);
}

bool IsFetionHeaderLine(std::string_view line, std::span<const std::string> accounts) {
    for (const std::string& account : accounts) {
        if (account.empty() || !text::startsWithNoCase(line, account + " ")) continue;
        // The account as configured, however many bytes its letters take.
        const std::size_t prefix = text::utf16Left(line, text::utf16Length(account) + 1).size();
        if (isEntryTime(line.substr(prefix))) return true;
    }
    return false;
}

std::vector<std::string> SplitFetionEntries(std::string_view newText,
                                            std::span<const std::string> accounts) {
    std::vector<std::string> entries;
    if (newText.empty()) return entries;
    std::size_t entryStart = 0;
    std::size_t lineStart = newText.find("\r\n");
    while (lineStart != std::string_view::npos) {
        lineStart += 2;
        std::size_t lineEnd = newText.find("\r\n", lineStart);
        if (lineEnd == std::string_view::npos) break;
        if (IsFetionHeaderLine(newText.substr(lineStart, lineEnd - lineStart), accounts)) {
            entries.emplace_back(newText.substr(entryStart, lineStart - entryStart));
            entryStart = lineStart;
        }
        lineStart = lineEnd;
    }
    entries.emplace_back(newText.substr(entryStart));
    return entries;
}

std::optional<FetionEntry> CutFetionEntry(std::string_view entry) {
    // Counted in characters (UTF-16 units), as the history box counts them.
    const std::size_t total = text::utf16Length(entry);
    auto cr = entry.find('\r');
    // 1-based position of the first CR, 0 when there is none.
    const std::size_t p =
        cr == std::string_view::npos ? 0 : text::utf16Length(entry.substr(0, cr)) + 1;
    if (total < p + 3) return std::nullopt;
    FetionEntry out;
    out.header = text::utf16Left(entry, p + 1);
    std::string afterHeader = text::utf16Right(entry, total - (p + 1));
    out.body = text::utf16Left(afterHeader, total - p - 3);
    return out;
}

bool IsOwnerFetionHeader(std::string_view header, std::string_view fetionremote,
                         std::string_view fetionlocal) {
    // The whole account and then the time: a prefix alone would take the local
    // account's own entries for the phone's when one account name starts with the other.
    if (header.ends_with("\r\n")) header.remove_suffix(2);
    const std::string remote(text::trim(fetionremote));
    const std::string local(text::trim(fetionlocal));
    if (remote.empty() || text::equalsNoCase(remote, local)) return false;
    if (!IsFetionHeaderLine(header, std::span<const std::string>(&remote, 1))) return false;
    // The longer account that fits wrote it.
    return local.size() <= remote.size() ||
           !IsFetionHeaderLine(header, std::span<const std::string>(&local, 1));
}

}  // namespace pelmo::relay
