// SPDX-License-Identifier: MIT
#include "batch/ShortSegment.h"

#include "res/Translation.h"

namespace {

// Pads but never cuts: 7 to three digits gives 007, while 1234 stays 1234.
std::string Padded(uint64_t n, size_t nDigits) {
    std::string s = std::to_string(n);
    return std::string(nDigits > s.size() ? nDigits - s.size() : 0, '0') + s;
}
std::string TwoDigits(uint64_t n) { return Padded(n, 2); }
std::string ThreeDigits(uint64_t n) { return Padded(n, 3); }

}  // namespace

// The start is tested first, so the subtraction for EndsEarly cannot wrap. With 10 s of audio, a
// segment from 7.5 s to 13 s gives 2500 ms. Empty audio counts as StartsAfterEnd, and an end
// exactly at the audio's end needs no note.
std::optional<SShortSegment> ShortSegmentOf(const SSegmentExtent& x, const std::string& strOutput) {
    const uint64_t nAudioMs = BytesToMs(x.nAudioBytes, x.nAvgBytesPerSec);
    if (x.nStart >= x.nAudioBytes)
        return SShortSegment{EShortSegment::StartsAfterEnd, strOutput, nAudioMs, 0};
    if (x.nEnd > x.nAudioBytes)
        return SShortSegment{EShortSegment::EndsEarly, strOutput, nAudioMs,
                             BytesToMs(x.nAudioBytes - x.nStart, x.nAvgBytesPerSec)};
    return std::nullopt;
}

std::string ShortSegmentText(const SShortSegment& note) {
    if (note.eKind == EShortSegment::StartsAfterEnd)
        return FillPattern(TranslateText("the segment starts after the end of the audio (%1); "
                                         "the new file holds no samples"),
                           {FormatAudioTime(note.nAudioMs)});
    return FillPattern(TranslateText("the audio ends %1 into the segment; the new file is shorter than the length"),
                       {FormatAudioTime(note.nIntoSegmentMs)});
}

// 65000 ms gives 1:05.000 and 3725042 ms gives 1:02:05.042. Without bWithMs the fraction is
// dropped, not rounded.
std::string FormatAudioTime(uint64_t nMs, bool bWithMs) {
    const uint64_t nSec = nMs / 1000;
    const std::string strSecMs = ":" + TwoDigits(nSec % 60) + (bWithMs ? "." + ThreeDigits(nMs % 1000) : "");
    if (nSec < 3600)
        return std::to_string(nSec / 60) + strSecMs;
    return std::to_string(nSec / 3600) + ":" + TwoDigits(nSec / 60 % 60) + strSecMs;
}

uint64_t BytesToMs(uint64_t nBytes, uint32_t nAvgBytesPerSec) {
    if (nAvgBytesPerSec == 0)
        return 0;
    // Whole seconds and the rest are scaled apart, so a large nBytes is not multiplied by 1000
    // first: 441000 bytes at 176400 per second give 2000 + 500 ms.
    return nBytes / nAvgBytesPerSec * 1000 + nBytes % nAvgBytesPerSec * 1000 / nAvgBytesPerSec;
}
