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

// The rest of an entry header after the account: a date and/or a time holding at
// least one "h:mm", and nothing else (brackets around it allowed).
bool isEntryTime(std::string_view when) {
    when = UnbracketedTime(when);
    if (when.empty() || when.front() == ' ') return false;
    bool clock = false;
    for (std::size_t i = 0; i < when.size(); ++i) {
        char c = when[i];
        bool allowed = isDigit(c) || c == ':' || c == '-' || c == '/' || c == '.' || c == ' ';
        if (!allowed) return false;
        // h:mm or hh:mm
        if (c == ':' && i > 0 && isDigit(when[i - 1]) && i + 2 < when.size() &&
            isDigit(when[i + 1]) && isDigit(when[i + 2])) {
            clock = true;
        }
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

bool IsOwnerFetionHeader(std::string_view header, std::string_view fetionremote) {
    // The whole account and then the time: a prefix alone would take the local
    // account's own entries for the phone's when one account name starts with the other.
    if (header.ends_with("\r\n")) header.remove_suffix(2);
    const std::string account(fetionremote);
    return IsFetionHeaderLine(header, std::span<const std::string>(&account, 1));
}

}  // namespace pelmo::relay
