// SPDX-License-Identifier: MIT
#include "engine/ClipPlan.h"

#include <algorithm>

// Turns a cut's times into byte offsets: each time is converted on its own, then the zones are
// added up from the window's start.
uint64_t MsToBytes(const WAVEFORMATEX& fmt, uint32_t dwMs) {
    const double dBytes = static_cast<double>(fmt.nAvgBytesPerSec) * static_cast<double>(dwMs) * 0.001;
    uint64_t x = static_cast<uint64_t>(dBytes);
    const uint64_t nAlign = fmt.nBlockAlign;
    // At 176400 bytes a second in 4-byte blocks, 5 ms gives 882, which is raised to 884.
    if (nAlign != 0 && x % nAlign != 0)
        x += nAlign - x % nAlign;
    return x;
}

SClipPlan MakeClipPlan(const SCutTimes& t, const WAVEFORMATEX& fmt) {
    auto B = [&fmt](uint32_t dwMs) { return MsToBytes(fmt, dwMs); };
    // Unsigned: zones longer than the length would wrap round to a huge middle.
    const uint32_t dwMiddle = t.dwLength - t.dwHeadBlank - t.dwFadeIn - t.dwTailBlank - t.dwFadeOut;
    SClipPlan plan;
    plan.dwWindow = B(t.dwLength);
    plan.dwStart = B(t.dwFrom);
    plan.dwHeadEnd = plan.dwStart + B(t.dwHeadBlank);
    plan.dwFadeInEnd = plan.dwHeadEnd + B(t.dwFadeIn);
    plan.dwSustainEnd = plan.dwFadeInEnd + B(dwMiddle);
    plan.dwFadeOutEnd = plan.dwSustainEnd + B(t.dwFadeOut);
    plan.dwTailEnd = plan.dwFadeOutEnd + B(t.dwTailBlank);
    plan.qwEnd = std::min(plan.dwStart + plan.dwWindow, plan.dwTailEnd);
    return plan;
}
