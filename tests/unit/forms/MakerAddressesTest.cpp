/*
 * Tests MakerAddresses, which reads link addresses from the "global" section of a ConfigStore
 * opened in a fake host's program folder. Missing keys fall back to built-in defaults. A stored
 * service address becomes the base of the version-query page and the home page, while a blank one
 * leaves the query unset and the pages empty. linkTarget passes on only web addresses and a mail
 * link, and IsWebAddress is checked on its own.
 */
#include <gtest/gtest.h>

#include "store/ConfigStore.h"
#include "support/FakeHost.h"
#include "ui/forms/MakerAddresses.h"

namespace pelmo::forms {
namespace {

class MakerAddressesTest : public ::testing::Test {
  protected:
    // The store must be opened before any address is read, because each test reads through it at
    // once.
    void SetUp() override { store.OpenConfigDb(host.programFolder()); }
    // Members are built in declaration order, and each is constructed from the one above it, so
    // this order must stay.
    testing::FakeHost host;
    store::ConfigStore store{host};
    MakerAddresses addresses{store};
};

TEST_F(MakerAddressesTest, MissingKeysTakeTheirDefaults) {
    EXPECT_EQ(addresses.versionQueryUrl(), "http://www.pelmo.example/getver.asp");
    EXPECT_EQ(addresses.homePage(), "http://www.pelmo.example/taobao.html");
    EXPECT_EQ(addresses.forum(), "http://www.pelmo.example/bbs/");
    EXPECT_EQ(addresses.contactMail(), "pelmo@pelmo.example");
}

TEST_F(MakerAddressesTest, StoredServiceAddressCarriesTheDerivedPages) {
    // The key is written here as ServiceUrl and below as serviceurl, and both take effect.
    store.WriteConfig("global", "ServiceUrl", "http://127.0.0.1:8080/pelmo");
    store.WriteConfig("global", "forumurl", "https://forum.example/");
    EXPECT_EQ(addresses.versionQueryUrl(), "http://127.0.0.1:8080/pelmo/getver.asp");
    EXPECT_EQ(addresses.homePage(), "http://127.0.0.1:8080/pelmo/taobao.html");
    EXPECT_EQ(addresses.forum(), "https://forum.example/");
}

TEST_F(MakerAddressesTest, AnEmptyServiceAddressIsUnset) {
    // A single space counts as unset; with it, forum() also comes out empty even though no forum
    // key is written.
    store.WriteConfig("global", "serviceurl", " ");
    EXPECT_EQ(addresses.versionQueryUrl(), std::nullopt);
    EXPECT_EQ(addresses.homePage(), "");
    EXPECT_EQ(addresses.forum(), "");
}

// Only web pages and a mail to the maker open, whatever is stored.
TEST_F(MakerAddressesTest, AboutLinksOpenWebPagesAndMailOnly) {
    EXPECT_EQ(addresses.linkTarget(AboutLink::Mail), "mailto:pelmo@pelmo.example");
    EXPECT_EQ(addresses.linkTarget(AboutLink::HomePage), "http://www.pelmo.example/taobao.html");
    EXPECT_EQ(addresses.linkTarget(AboutLink::Forum), "http://www.pelmo.example/bbs/");

    store.WriteConfig("global", "forumurl", "file:///C:/Windows/system32/calc.exe");
    store.WriteConfig("global", "homepageurl", "javascript:alert(1)");
    // An empty mail address gives no link rather than a bare mailto.
    store.WriteConfig("global", "contactmail", "");
    EXPECT_EQ(addresses.linkTarget(AboutLink::Forum), std::nullopt);
    EXPECT_EQ(addresses.linkTarget(AboutLink::HomePage), std::nullopt);
    EXPECT_EQ(addresses.linkTarget(AboutLink::Mail), std::nullopt);
}

TEST(WebAddressTest, OnlyHttpAndHttpsAreOpened) {
    EXPECT_TRUE(IsWebAddress("http://www.pelmo.example/taobao.html"));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(IsWebAddress("HTTPS://forum.example/"));
    EXPECT_FALSE(IsWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(IsWebAddress("javascript:alert(1)"));
    EXPECT_FALSE(IsWebAddress(""));
}

}  // namespace
}  // namespace pelmo::forms
