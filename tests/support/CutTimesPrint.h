// SPDX-License-Identifier: MIT
#pragma once
// Six times as a failed expectation shows them: {from, length, head blank,
// fade-in, fade-out, tail blank} in ms.

#include "engine/CutTimes.h"

#include <ostream>

inline void PrintTo(const SCutTimes& t, std::ostream* os) {
    *os << "{" << t.dwFrom << ", " << t.dwLength << ", " << t.dwHeadBlank << ", " << t.dwFadeIn << ", "
        << t.dwFadeOut << ", " << t.dwTailBlank << "}";
}
