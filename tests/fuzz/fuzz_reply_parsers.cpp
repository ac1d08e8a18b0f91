// Both reply conventions and the Fetion entry cutting on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Text.h"
#include "relay/ChannelSend.h"
#include "relay/ReplyParsing.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelmo::relay;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Only the first "#" splits: the reply is taken from what follows it, "#" and all.
    const auto afterFirstHash = [&] {
        const auto hash = input.find('#');
        return hash == std::string_view::npos ? std::string_view() : input.substr(hash + 1);
    };
    if (auto reply = ParseSmsReply(input)) {
        check(input.find('#') != std::string_view::npos);
        check(contains(afterFirstHash(), reply->text));
    }
    if (auto reply = ParseFetionReply(input)) {
        check(input.find('#') != std::string_view::npos);
        check(contains(afterFirstHash(), reply->text));
        check(input.front() != '#');
    }

    // Entries are cut from the text without losing or adding a byte.
    const std::string accounts[] = {"13800000000", "pelmo-local"};
    std::string joined;
    for (const std::string& entry : SplitFetionEntries(input, accounts)) {
        check(!entry.empty());
        joined += entry;
        if (auto cut = CutFetionEntry(entry)) {
            check(cut->header.size() + cut->body.size() <= entry.size());
            (void)IsOwnerFetionHeader(cut->header, "13800000000", "13800000000 1");
            (void)ParseFetionReply(cut->body);
        }
    }
    check(joined == input);

    const std::string flat = pelmo::platform::text::flattenLineBreaks(input);
    check(!contains(flat, "\r") && !contains(flat, "\n"));
    (void)IsOwnerSmsSender(input, "138");
    (void)IsFetionHeaderLine(input, accounts);
    return 0;
}
