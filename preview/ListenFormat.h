// SPDX-License-Identifier: MIT
#pragma once
// What a sound output is given to play a new file: the file's own samples
// where the output takes them as they are, else a conversion for listening
// only (another sample type, fewer channels mixed down, another rate). The
// file itself is never touched.

#include "engine/WaveFormat.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

enum class EListenSample { UInt8, Int16, Int32, Float };

struct SListenFormat {
    EListenSample sample = EListenSample::Int16;
    int nChannels = 0;
    uint32_t nRate = 0;

    int FrameBytes() const;
};

inline bool operator==(const SListenFormat& a, const SListenFormat& b) {
    return a.sample == b.sample && a.nChannels == b.nChannels && a.nRate == b.nRate;
}

// The format to play fmt in: the first the output takes of, in this order,
// the file's own sample type, channels and rate; then the same with the
// sample type float, then 16-bit; each with stereo and mono where the file
// has more channels, and 48000 and 44100 Hz where its own rate is refused.
// None when the output takes none of them or the file cannot be played.
std::optional<SListenFormat> ChooseListenFormat(const SWaveFormat& fmt,
                                                const std::function<bool(const SListenFormat&)>& bTakes);

// Turns whole frames of a file's sample data into the output's format, one
// run after another; the rate conversion (linear, between the two frames
// around each output frame) carries on across runs.
class CListenConverter {
public:
    CListenConverter(const SWaveFormat& fmt, const SListenFormat& out);

    // The file's bytes go out as they are.
    bool IsPassThrough() const { return m_bPassThrough; }
    // Appends to out what the frames of [p, p + nBytes) give.
    void Convert(const uint8_t* p, size_t nBytes, std::vector<uint8_t>& out);
    // Output bytes back to the file's: the file's frames that gave them.
    uint64_t SourceFrames(uint64_t nOutBytes) const;

private:
    void LoadFrame(const uint8_t* pFrame, float* pOut);
    void StoreFrame(const float* pFrame, std::vector<uint8_t>& out) const;

    SWaveFormat m_fmt;
    SListenFormat m_out;
    bool m_bPassThrough = false;
    size_t m_nFrameBytes = 0;
    int m_nSrcChannels = 0;
    double m_dStep = 1;      // file frames per output frame
    double m_dPhase = 0;     // where the next output frame lies after m_prev
    bool m_bHavePrev = false;
    std::vector<float> m_prev, m_cur, m_mix;
};
