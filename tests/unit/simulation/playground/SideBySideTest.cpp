#include <gtest/gtest.h>

#include "simulation/playground/SideBySide.h"

namespace pelmo::sim {
namespace {

// The main window's skin size and the playable window's two layouts at 96 dpi,
// frame included.
constexpr BoxSize kMain{547, 467};
constexpr BoxSize kLayouts[] = {{816, 578}, {408, 700}};

bool inside(const ScreenBox& box, const ScreenBox& area) {
    return box.left >= area.left && box.top >= area.top && box.right <= area.right &&
           box.bottom <= area.bottom;
}

bool overlap(const ScreenBox& a, const ScreenBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(SideBySideTest, BothFitTheWorkAreaApartWhereTheScreenHasRoom) {
    struct Case {
        const char* screen;
        ScreenBox area;
        std::size_t layout;
        ScreenBox main, playable;
    };
    const Case cases[] = {
        // Room for the wide layout: as it has always looked, the pair centred.
        {"1440x900", {0, 0, 1440, 860}, 0, {32, 141, 579, 608}, {591, 141, 1407, 719}},
        // The wide layout needs 1363 px: the tall one stands beside the main window.
        {"1280x1024", {0, 0, 1280, 984}, 1, {156, 142, 703, 609}, {715, 142, 1123, 842}},
        {"1024x768", {0, 0, 1024, 728}, 1, {28, 14, 575, 481}, {587, 14, 995, 714}},
        // A taskbar at the left and a short gap: still side by side, closer.
        {"1024x768, taskbar left", {62, 0, 1024, 768}, 1, {62, 34, 609, 501}, {616, 34, 1024, 734}},
        // A second screen left of the first.
        {"1024x768 at -1024", {-1024, 0, 0, 728}, 1, {-996, 14, -449, 481}, {-437, 14, -29, 714}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const SideBySide placed = placeSideBySide(c.area, kMain, kLayouts, 12);
        EXPECT_TRUE(placed.apart);
        EXPECT_EQ(placed.layout, c.layout);
        EXPECT_EQ(placed.main, c.main);
        EXPECT_EQ(placed.playable, c.playable);
        EXPECT_TRUE(inside(placed.main, c.area) && inside(placed.playable, c.area));
        EXPECT_FALSE(overlap(placed.main, placed.playable));
    }
}

// 800x600 has room for neither layout beside the main window, nor for either alone:
// the playable window at the top left in the layout that sticks out least, the main
// window at the top right over its right part.
TEST(SideBySideTest, AScreenTooSmallForBothPutsTheMainWindowOverThePlayableOnesRight) {
    const ScreenBox area{0, 0, 800, 570};
    const SideBySide placed = placeSideBySide(area, kMain, kLayouts, 12);
    EXPECT_FALSE(placed.apart);
    EXPECT_EQ(placed.layout, 0u);
    EXPECT_EQ(placed.playable, (ScreenBox{0, 0, 816, 578}));
    EXPECT_EQ(placed.main, (ScreenBox{253, 0, 800, 467}));

    // Too narrow even for the main window: it keeps to the left edge.
    const SideBySide tiny = placeSideBySide({10, 20, 500, 400}, kMain, kLayouts, 12);
    EXPECT_EQ(tiny.main, (ScreenBox{10, 20, 557, 487}));
    EXPECT_EQ(tiny.playable.left, 10);
    EXPECT_EQ(tiny.playable.top, 20);
    // A screen wide enough but too low for the tall layout takes the wide one.
    const SideBySide low = placeSideBySide({0, 0, 1000, 650}, kMain, kLayouts, 12);
    EXPECT_FALSE(low.apart);
    EXPECT_EQ(low.layout, 0u);

    const SideBySide none = placeSideBySide(area, kMain, {}, 12);
    EXPECT_FALSE(none.apart);
    EXPECT_EQ(none.playable, (ScreenBox{0, 0, 0, 0}));
}

}  // namespace
}  // namespace pelmo::sim
