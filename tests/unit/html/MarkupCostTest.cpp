#include <gtest/gtest.h>

#include <string>

#include "html/MarkupCost.h"

namespace pelmo::html {
namespace {

constexpr std::size_t kBudget = 64 * 1024;

std::string repeated(const std::string& unit, int times) {
    std::string text;
    for (int n = 0; n < times; ++n) text += unit;
    return text;
}

TEST(MarkupCostTest, MarkupWithoutFormattingIsAffordableWhole) {
    const std::string texts[] = {"", "plain ver:1.0.6", repeated("<div><p>x</p>", 5000),
                                 repeated("</b></i></font>", 3000), "<b>unclosed"};
    for (const auto& text : texts) EXPECT_EQ(AffordablePrefix(text, kBudget), text.size());
}

// Each open formatting element is paid for at every later "<": the cut comes before
// a "<", sooner the heavier the open elements, and alike tags count at most thrice.
TEST(MarkupCostTest, OpenFormattingIsPaidAtEveryLaterTag) {
    const std::string misnested = repeated("<b id=1><p>x", 1) + repeated("<b id=2><p>x", 1);
    EXPECT_EQ(AffordablePrefix(misnested, kBudget), misnested.size());

    std::string growing;
    for (int n = 0; n < 2000; ++n) growing += "<b id=" + std::to_string(n) + "><p>x";
    const std::size_t cut = AffordablePrefix(growing, kBudget);
    ASSERT_LT(cut, growing.size());
    EXPECT_EQ(growing[cut], '<');

    const std::string heavy = "<b title='" + std::string(4000, 'v') + "'>";
    EXPECT_LT(AffordablePrefix(heavy + growing, kBudget), heavy.size() + cut);

    const std::string alike = repeated("<b><p>x", 2000);
    EXPECT_EQ(AffordablePrefix(alike, std::size_t{4} << 20), alike.size());
}

// Markup the parser does not read as tags (a comment, an attribute's value, a quoted
// ">") can only make the estimate higher: an end tag hides nothing and a tag's
// attributes run to the ">" that really ends it.
TEST(MarkupCostTest, HiddenMarkupNeverLowersTheEstimate) {
    std::string plain;
    std::string hidden;
    for (int n = 0; n < 400; ++n) {
        plain += "<b id=" + std::to_string(n) + "><p>x";
        hidden += "<b id=" + std::to_string(n) + "><p>x<!--</b>-->";
    }
    EXPECT_LT(AffordablePrefix(plain, kBudget), plain.size());
    EXPECT_LT(AffordablePrefix(hidden, kBudget), AffordablePrefix(plain, kBudget) * 2);

    const std::string quoted = "<b title='>" + std::string(20000, 'v') + "'><p>x<p>x<p>x";
    const std::size_t quotedCut = AffordablePrefix(quoted, kBudget);
    EXPECT_GT(quotedCut, quoted.find("<p>x<p>x"));
    EXPECT_LT(quotedCut, quoted.size());
    EXPECT_EQ(AffordablePrefix("<b title=" + std::string(40000, 'v'), kBudget), 0u);
}

}  // namespace
}  // namespace pelmo::html
