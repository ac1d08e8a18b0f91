/*
 * Resolves the maker's addresses from stored rows. serviceUrl reads the service row or its
 * default. The home and forum pages fall back to the service address plus a path. linkTarget turns
 * these into what the about box may open. Every lookup goes through stored, which keeps a missing
 * row apart from an empty one.
 */
#include "ui/forms/MakerAddresses.h"

#include "platform/Text.h"

namespace pelmo::forms {

bool IsWebAddress(std::string_view address) {
    return platform::text::startsWithNoCase(address, "http://") ||
           platform::text::startsWithNoCase(address, "https://");
}

std::optional<std::string> MakerAddresses::stored(std::string_view key) const {
    // ReadConfig cannot tell a missing row from an empty one; here that matters.
    return store_.storedValue(kMakerPropertyType, key);
}

std::optional<std::string> MakerAddresses::serviceUrl() const {
    const auto value = stored(kServiceUrl.key);
    std::string url(value ? platform::text::trim(*value) : kServiceUrl.defaultValue);
    if (url.empty()) return std::nullopt;
    if (url.back() != '/') url += '/';
    return url;
}

std::optional<std::string> MakerAddresses::versionQueryUrl() const {
    auto url = serviceUrl();
    if (url) *url += "getver.asp";
    return url;
}

// A stored row wins as it is after trimming, an empty one included. Only when there is no row does
// the page come from the service address plus path, and it is "" when the service is unset.
std::string MakerAddresses::derived(const MakerAddressKey& key, std::string_view path) const {
    if (const auto value = stored(key.key)) return std::string(platform::text::trim(*value));
    const auto service = serviceUrl();
    return service ? *service + std::string(path) : std::string();
}

std::string MakerAddresses::homePage() const { return derived(kHomePageUrl, "taobao.html"); }

std::string MakerAddresses::forum() const { return derived(kForumUrl, "bbs/"); }

std::string MakerAddresses::contactMail() const {
    const auto value = stored(kContactMail.key);
    return std::string(value ? platform::text::trim(*value) : kContactMail.defaultValue);
}

std::optional<std::string> MakerAddresses::linkTarget(AboutLink link) const {
    if (link == AboutLink::Mail) {
        const std::string mail = contactMail();
        if (mail.empty()) return std::nullopt;
        return "mailto:" + mail;
    }
    std::string page = link == AboutLink::Forum ? forum() : homePage();
    if (!IsWebAddress(page)) return std::nullopt;
    return page;
}

}  // namespace pelmo::forms
