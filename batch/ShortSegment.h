// SPDX-License-Identifier: MIT
#pragma once
// A cut that is complete and valid but not what was asked: its segment
// started at or past the end of the source's audio, so the new file holds no
// samples, or ran past that end, so the new file is shorter than the length
// and its fade-out and tail blank never come. The run notes it after the cut;
// the preview says it before.

#include "engine/WaveClipper.h"

#include <cstdint>
#include <optional>
#include <string>

enum class EShortSegment { StartsAfterEnd, EndsEarly };

struct SShortSegment {
    EShortSegment eKind;
    std::string strOutput;    // the output's file name
    uint64_t nAudioMs;        // the length of the source's audio
    uint64_t nIntoSegmentMs;  // where the audio ends, from the segment's start (EndsEarly)
    std::string strOutputPath = {};  // the output as the run names it in its messages; empty outside a run
};

// The note for a segment that lay so against its source's audio; nothing
// for one that lay whole inside it.
std::optional<SShortSegment> ShortSegmentOf(const SSegmentExtent& extent, const std::string& strOutput);

// What the note says: "the segment starts after the end of the audio
// (0:10.000); the new file holds no samples", or "the audio ends 2.500 s into
// the segment; the new file is shorter than the length".
std::string ShortSegmentText(const SShortSegment& note);

// A point in the audio as M:SS.mmm, or H:MM:SS.mmm from an hour on; its
// whole seconds alone (M:SS, H:MM:SS) without bWithMs.
std::string FormatAudioTime(uint64_t nMs, bool bWithMs = true);

// Whole milliseconds of sample data, cut towards zero; 0 for a format that
// gives no bytes per second.
uint64_t BytesToMs(uint64_t nBytes, uint32_t nAvgBytesPerSec);
