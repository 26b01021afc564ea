// SPDX-License-Identifier: MIT
#include "settings/WindowPlace.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

const SRect kDesktop{0, 0, 1920, 1080};
const SRect kWindow{100, 100, 500, 400};  // 400 wide, 300 high, wherever it is now

struct SPlaceCase {
    const char* pszName;
    SRect rcStored;
    SRect rcWindow;
    SRect rcExpected;
};

const SPlaceCase kCases[] = {
    {"on the screen", {200, 150, 600, 450}, kWindow, {200, 150, 600, 450}},
    {"stored size differs: own size kept", {200, 150, 210, 160}, kWindow, {200, 150, 600, 450}},
    {"0,0,10,10 is a place", {0, 0, 10, 10}, kWindow, {0, 0, 400, 300}},
    {"left -20", {-20, 50, 380, 350}, kWindow, {0, 50, 400, 350}},
    {"above the screen", {300, -500, 700, -200}, kWindow, {300, 0, 700, 300}},
    {"monitor on the left and above", {-1500, -900, -1100, -600}, kWindow, {0, 0, 400, 300}},
    {"monitor on the right", {2100, 300, 2500, 600}, kWindow, {1520, 300, 1920, 600}},
    {"below the screen", {100, 1000, 500, 1300}, kWindow, {100, 780, 500, 1080}},
    {"right at the edge fits", {1520, 780, 1920, 1080}, kWindow, {1520, 780, 1920, 1080}},
    // Bottom and right are pulled back last: a window larger than the screen
    // ends with its top-left off the screen.
    {"taller than the screen", {10, 10, 0, 0}, {0, 0, 400, 1200}, {10, -120, 410, 1080}},
    {"wider than the screen", {-5, 10, 0, 0}, {0, 0, 2000, 300}, {-80, 10, 1920, 310}},
    // A damaged file may hold any corner: no overflow on the way.
    {"corner at the 32-bit end", {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 0, 0},
     kWindow, {1520, 0, 1920, 300}},
};

TEST(PlaceRestoredWindow, KeepsOwnSizeAndPullsOntoThePrimaryScreen) {
    for (const SPlaceCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        std::optional<SRect> rc = PlaceRestoredWindow(c.rcStored, c.rcWindow, kDesktop);
        ASSERT_TRUE(rc);
        EXPECT_EQ(*rc, c.rcExpected) << rc->left << "," << rc->top << "," << rc->right << "," << rc->bottom;
    }
}

TEST(PlaceRestoredWindow, AllZeroMeansCentre) {
    EXPECT_FALSE(PlaceRestoredWindow(SRect{0, 0, 0, 0}, kWindow, kDesktop));
    EXPECT_TRUE(IsNoPlace(SRect{}));
    EXPECT_FALSE(IsNoPlace(SRect{0, 0, 0, 1}));
}


struct SCentreCase {
    const char* pszName;
    SRect rcFrame;
    SRect rcExpected;
};

// An 800 × 600 screen with a 30-pixel panel along its top.
const SRect kScreen{0, 0, 800, 600};
const SRect kWork{0, 30, 800, 600};

const SCentreCase kCentreCases[] = {
    {"fits: centred on the screen", {0, 0, 400, 300}, {200, 150, 600, 450}},
    {"centred under the panel: moved down", {0, 0, 400, 560}, {200, 30, 600, 590}},
    {"exactly the work area", {0, 0, 800, 570}, {0, 30, 800, 600}},
    // The title bar stays below the panel and on the screen; the bottom
    // edge goes past the work area.
    {"taller than the work area", {0, 0, 400, 620}, {200, 30, 600, 650}},
    {"wider than the screen", {0, 0, 900, 300}, {0, 150, 900, 450}},
};

TEST(PlaceCentredWindow, KeepsTheTitleBarInsideTheWorkArea) {
    for (const SCentreCase& c : kCentreCases) {
        SCOPED_TRACE(c.pszName);
        const SRect rc = PlaceCentredWindow(c.rcFrame, kScreen, kWork);
        EXPECT_EQ(rc, c.rcExpected) << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
    }
}

}  // namespace
