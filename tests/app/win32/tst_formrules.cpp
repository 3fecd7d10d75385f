#include "FormRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FormLayout, DensityScalesPlaceAndSizeRoundingToNearest) {
    const Rect memo = Control("Memo1").rect;
    const Rect at96 = Scaled(memo, 96);
    EXPECT_EQ(at96.left, 416);
    EXPECT_EQ(at96.height, 321);
    const Rect at192 = Scaled(memo, 192);
    EXPECT_EQ(at192.left, 832);
    EXPECT_EQ(at192.top, 16);
    EXPECT_EQ(at192.width, 514);
    EXPECT_EQ(at192.height, 642);
    // 11 * 1.5 = 16.5 and 321 * 1.25 = 401.25: halves round up, the rest to the nearest.
    EXPECT_EQ(Scaled(11, 144), 17);
    EXPECT_EQ(Scaled(321, 120), 401);
    EXPECT_EQ(Scaled(-11, 144), -17);
}

TEST(FormLayout, ControlsReachInsideTheClientAreaAtEveryDensity) {
    for (int dpi : {96, 120, 144, 192}) {
        std::vector<Rect> rects;
        for (const ControlSpec& c : Controls())
            rects.push_back(Scaled(c.rect, dpi));
        const Extent extent = ControlsExtent(rects);
        // The table's widest and lowest controls: Label12 ends at 678, 397.
        EXPECT_EQ(extent.width, Scaled(496, dpi) + Scaled(182, dpi)) << dpi;
        EXPECT_EQ(extent.height, Scaled(384, dpi) + Scaled(13, dpi)) << dpi;
        EXPECT_LE(extent.width, Scaled(MainWindow.clientWidth, dpi)) << dpi;
        EXPECT_LE(extent.height, Scaled(MainWindow.clientHeight, dpi)) << dpi;
    }
    EXPECT_EQ(ControlsExtent({}).width, 0);
}

TEST(FormLayout, ScrollStaysWithinTheControlsExtent) {
    struct {
        int position, extent, page, expected;
    } cases[] = {
        {0, 678, 684, 0},   // everything shows: no scrolling
        {50, 678, 684, 0},  // grown back after scrolling
        {50, 678, 300, 50}, // within reach
        {500, 678, 300, 378}, {-5, 678, 300, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampedScroll(c.position, c.extent, c.page), c.expected)
            << c.position << " in " << c.extent << " by " << c.page;
}

// The ids that the Wine run's scripts click by: 100 and the row's place in the table.
TEST(FormLayout, WindowIdsAreTheTablesOrderFrom100) {
    EXPECT_EQ(WindowIdOf(ControlId::Memo1), 100);
    EXPECT_EQ(WindowIdOf(ControlId::filename), 122);
    for (const ControlSpec& c : Controls())
        EXPECT_EQ(ControlOfWindowId(WindowIdOf(c.id)), c.id) << c.name;
    for (const int other : {0, 1, 2, 99, 127, -1})
        EXPECT_EQ(ControlOfWindowId(other), std::nullopt) << other;
}

} // namespace
