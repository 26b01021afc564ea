// SPDX-License-Identifier: MIT
#include "preview/CutHandles.h"

#include <limits>

namespace {

// The edge each handle's time is measured from, and which way: the leading
// edges grow their time to the right, the trailing ones to the left.
struct SHandleRule {
    ECutTime eTime;
    bool bFromEnd;  // measured back from the segment's end
    int64_t (*pAnchor)(const SCutTimes&);
};

// Widened to 64 bits here, so that the sums built on it cannot wrap at 32.
int64_t From(const SCutTimes& t) { return t.dwFrom; }
int64_t HeadEnd(const SCutTimes& t) { return From(t) + t.dwHeadBlank; }
int64_t End(const SCutTimes& t) { return From(t) + t.dwLength; }
int64_t TailStart(const SCutTimes& t) { return End(t) - t.dwTailBlank; }
int64_t Zero(const SCutTimes&) { return 0; }

// RuleOf indexes this by the handle's value, so the rows must keep the order of ECutHandle.
const SHandleRule kRules[kCutHandles] = {
    {ECutTime::From, false, Zero},           {ECutTime::HeadBlank, false, From},
    {ECutTime::FadeIn, false, HeadEnd},      {ECutTime::FadeOut, true, TailStart},
    {ECutTime::TailBlank, true, End},        {ECutTime::Length, false, From},
};

const SHandleRule& RuleOf(ECutHandle eHandle) { return kRules[static_cast<size_t>(eHandle)]; }

}  // namespace

uint32_t TimeValue(const SCutTimes& t, ECutTime eTime) {
    switch (eTime) {
    case ECutTime::From: return t.dwFrom;
    case ECutTime::Length: return t.dwLength;
    case ECutTime::HeadBlank: return t.dwHeadBlank;
    case ECutTime::FadeIn: return t.dwFadeIn;
    case ECutTime::FadeOut: return t.dwFadeOut;
    case ECutTime::TailBlank: break;
    }
    return t.dwTailBlank;
}

ECutTime TimeOfHandle(ECutHandle eHandle) { return RuleOf(eHandle).eTime; }

int64_t HandleMs(const SCutTimes& t, ECutHandle eHandle) {
    const SHandleRule& rule = RuleOf(eHandle);
    const int64_t nTime = TimeValue(t, rule.eTime);
    // With from 1000, length 5000, tail blank 200 and fade out 300, the fade-out handle is
    // anchored at 5800 and stands at 5500.
    return rule.pAnchor(t) + (rule.bFromEnd ? -nTime : nTime);
}

// Solves HandleMs for the time: the anchor does not depend on the time being set, so the distance
// from it is the answer. With the anchor at 5800, dragging the fade-out handle to 5400 gives 400,
// while 5900 gives -100 and so none.
std::optional<uint32_t> TimeForHandleAt(const SCutTimes& t, ECutHandle eHandle, int64_t nMs) {
    const SHandleRule& rule = RuleOf(eHandle);
    const int64_t nTime = rule.bFromEnd ? rule.pAnchor(t) - nMs : nMs - rule.pAnchor(t);
    // Tested while still signed and 64 bits wide; after the cast a negative distance would pass
    // for a huge time.
    if (nTime < 0 || nTime > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    return static_cast<uint32_t>(nTime);
}
