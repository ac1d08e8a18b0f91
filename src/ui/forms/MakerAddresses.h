#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/ConfigStore.h"

namespace pelmo::forms {

// The maker's addresses, settings under property type "global". A key without a
// row takes its default; a row holding an empty text means "not set".
struct MakerAddressKey {
    std::string_view key;
    std::string_view defaultValue;  // "" for those derived from the service address
};

inline constexpr std::string_view kMakerPropertyType = "global";
inline constexpr MakerAddressKey kServiceUrl{"serviceurl", "http://www.pelmo.example/"};
inline constexpr MakerAddressKey kHomePageUrl{"homepageurl", ""};  // service + "taobao.html"
inline constexpr MakerAddressKey kForumUrl{"forumurl", ""};        // service + "bbs/"
inline constexpr MakerAddressKey kContactMail{"contactmail", "pelmo@pelmo.example"};

// Whether an address is one the program opens as a web link: http or https only,
// so a stored address can never start another kind of handler.
bool IsWebAddress(std::string_view address);

// The about box's links.
enum class AboutLink { Mail, Forum, HomePage };

class MakerAddresses {
  public:
    explicit MakerAddresses(store::StoredValues& store) : store_(store) {}

    // The version service's base address ending in "/"; nullopt when it is set
    // to nothing.
    std::optional<std::string> serviceUrl() const;
    // "<service>getver.asp"; nullopt when the service address is not set.
    std::optional<std::string> versionQueryUrl() const;
    // Home page, forum and mail address; "" when not set (nothing to open then).
    std::string homePage() const;
    std::string forum() const;
    std::string contactMail() const;
    // What a click on an about-box link opens: "mailto:" and the mail address, or
    // the forum or home page when it is a web address; nullopt for nothing to open.
    std::optional<std::string> linkTarget(AboutLink link) const;

  private:
    // The stored text, or nullopt when no row holds the key.
    std::optional<std::string> stored(std::string_view key) const;
    std::string derived(const MakerAddressKey& key, std::string_view path) const;

    store::StoredValues& store_;
};

}  // namespace pelmo::forms
