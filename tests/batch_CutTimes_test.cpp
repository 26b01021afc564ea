// The six times in ms from the fourteen unit values, and the length check.

#include "batch/BatchHost.h"
#include "batch/CutTimes.h"

#include <gtest/gtest.h>

namespace {

// Only the members matter here.
class CTimesOnly : public CBatchHost {
public:
    // Taking the array by reference fixes its length, so a list of another size does not compile.
    explicit CTimesOnly(const int32_t (&v)[14]) {
        // The order here gives each place in a case's values its meaning: start, length, head
        // blank, fade-in, fade-out, tail blank. The expected times are listed in another order,
        // with fade-in before head blank and length fourth.
        int32_t* const apMembers[14] = {&m_nFromMin,      &m_nFromSec,     &m_nFromMs,      &m_nLengthMin,
                                        &m_nLengthSec,    &m_nLengthMs,    &m_nHeadBlankSec, &m_nHeadBlankMs,
                                        &m_nFadeInSec,    &m_nFadeInMs,    &m_nFadeOutSec,  &m_nFadeOutMs,
                                        &m_nTailBlankSec, &m_nTailBlankMs};
        for (int i = 0; i < 14; ++i)
            *apMembers[i] = v[i];
    }
    // Left empty so that the values stored by the constructor stay as they are.
    void ReadControls() override {}
    int GetEntryCount() const override { return 0; }
    std::string GetEntryText(int) const override { return {}; }
    EMsgButton ShowMessage(const SBatchMessage&) override { return EMsgButton::Ok; }
    void FocusPrefix() override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void UpdateProgress() override {}
};

struct STimesCase {
    const char* pszName;
    int32_t values[14];
    SCutTimes expected;  // from, fade-in, head blank, length, fade-out, tail blank
};

// The second row uses 1 to 14 so that swapped members show: 1 min 2 s 3 ms is 60000 + 2000 + 3 =
// 62003. In the last row, 75 s and 1500 ms are simply added as 75000 + 1500 = 76500, with no limit
// at 59 or 999.
const STimesCase kTimesCases[] = {
    {"defaults", {0, 0, 0, 1, 30, 0, 0, 0, 0, 0, 4, 0, 1, 0}, {0, 0, 0, 90000, 4000, 1000}},
    {"every value in its own place",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
     {62003, 9010, 7008, 245006, 11012, 13014}},
    {"the window's largest values",
     {60, 59, 999, 60, 59, 999, 60, 999, 60, 999, 60, 999, 60, 999},
     {3659999, 60999, 60999, 3659999, 60999, 60999}},
    {"units do not carry", {0, 75, 1500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {76500, 0, 0, 0, 0, 0}},
};

TEST(CutTimes, AddsUpTheUnitsOfEachTime) {
    for (const STimesCase& c : kTimesCases) {
        SCOPED_TRACE(c.pszName);
        CTimesOnly host(c.values);
        SCutTimes t = ComputeCutTimes(host);
        // Compared field by field, so a failure names the time that is wrong.
        EXPECT_EQ(t.dwFrom, c.expected.dwFrom);
        EXPECT_EQ(t.dwFadeIn, c.expected.dwFadeIn);
        EXPECT_EQ(t.dwHeadBlank, c.expected.dwHeadBlank);
        EXPECT_EQ(t.dwLength, c.expected.dwLength);
        EXPECT_EQ(t.dwFadeOut, c.expected.dwFadeOut);
        EXPECT_EQ(t.dwTailBlank, c.expected.dwTailBlank);
    }
}

TEST(CutTimes, LengthBelowZones) {
    struct SCase {
        const char* pszName;
        SCutTimes times;
        bool bBelow;
    };
    // The zones are the two fades and the two blanks: 4 x 250 = 1000 fits a length of 1000 but not
    // 999. The last two rows need a sum wider than 32 bits: 0x80000000 twice would wrap to 0, and
    // 0xFFFFFFFF + 2 to 1, both seeming to fit into 1000.
    const SCase kCases[] = {
        {"equal to the zones", {0, 250, 250, 1000, 250, 250}, false},
        {"one ms short", {0, 250, 250, 999, 250, 250}, true},
        {"zones only", {0, 0, 0, 1, 0, 1}, false},
        {"zones whose 32-bit sum wraps to 0", {0, 0x80000000u, 0x80000000u, 1000, 0, 0}, true},
        {"zones whose 32-bit sum wraps below the length", {0, 0xFFFFFFFFu, 0, 1000, 0, 2}, true},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(IsLengthBelowZones(c.times), c.bBelow);
    }
}

}  // namespace
