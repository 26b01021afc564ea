// SPDX-License-Identifier: MIT
#include "preview/ListenFormat.h"

#include "preview/SampleLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Finds a format that a sound output accepts for a file and turns the file's frames into it.
// ChooseListenFormat puts candidates to the caller's bTakes. A CListenConverter built for the
// chosen one either copies bytes or takes each frame through LoadFrame to floats, interpolates
// when the rates differ, and has StoreFrame clamp and append the result. m_prev, m_dPhase and
// m_bHavePrev carry over from one Convert call to the next, so the runs of one file must come in
// order.
int SampleBytes(EListenSample s) {
    switch (s) {
    case EListenSample::UInt8: return 1;
    case EListenSample::Int16: return 2;
    case EListenSample::Int32:
    case EListenSample::Float: return 4;
    }
    return 0;
}

// The output's type that holds the file's samples as they are, or the
// nearest one that holds them without loss to the ear.
EListenSample NearestSample(ESampleType type) {
    switch (type) {
    case ESampleType::Pcm8: return EListenSample::UInt8;
    case ESampleType::Pcm16: return EListenSample::Int16;
    case ESampleType::Pcm24:
    case ESampleType::Pcm32: return EListenSample::Int32;
    default: return EListenSample::Float;
    }
}

// 24-bit and 64-bit float samples match no output type, so they are converted even where
// NearestSample's choice is taken.
bool IsSameSample(ESampleType type, EListenSample s) {
    return (type == ESampleType::Pcm8 && s == EListenSample::UInt8) ||
           (type == ESampleType::Pcm16 && s == EListenSample::Int16) ||
           (type == ESampleType::Pcm32 && s == EListenSample::Int32) ||
           (type == ESampleType::Float32 && s == EListenSample::Float);
}

template <class T>
void Append(std::vector<uint8_t>& out, T v) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));  // the machine is little-endian, as the format is
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

}  // namespace

int SListenFormat::FrameBytes() const { return SampleBytes(sample) * nChannels; }

std::optional<SListenFormat> ChooseListenFormat(const SWaveFormat& fmt,
                                                const std::function<bool(const SListenFormat&)>& bTakes) {
    const SLaneLayout lanes = LaneLayoutOf(fmt);
    // No channels means an unsupported sample type or a frame too small for one sample.
    if (lanes.nChannels <= 0 || fmt.rec.nSamplesPerSec == 0)
        return std::nullopt;
    // The first entry may come up again as float or 16-bit; the repeat merely asks bTakes once
    // more.
    std::vector<EListenSample> samples = {NearestSample(fmt.type), EListenSample::Float, EListenSample::Int16};
    std::vector<int> channels = {lanes.nChannels};
    // A six-channel file tries 6, 2, 1; a stereo one 2, 1.
    for (int n : {2, 1}) {
        if (n < lanes.nChannels)
            channels.push_back(n);
    }
    if (lanes.nChannels == 1)
        channels.push_back(2);  // an output that takes no mono
    std::vector<uint32_t> rates = {fmt.rec.nSamplesPerSec};
    for (uint32_t n : {48000u, 44100u}) {
        if (n != fmt.rec.nSamplesPerSec)
            rates.push_back(n);
    }
    // Channels change fastest and the rate slowest, so a mixdown is tried before another sample
    // type, and both before resampling.
    for (uint32_t nRate : rates) {
        for (EListenSample s : samples) {
            for (int n : channels) {
                const SListenFormat out{s, n, nRate};
                if (bTakes(out))
                    return out;
            }
        }
    }
    return std::nullopt;
}

CListenConverter::CListenConverter(const SWaveFormat& fmt, const SListenFormat& out) : m_fmt(fmt), m_out(out) {
    const SLaneLayout lanes = LaneLayoutOf(fmt);
    // At least 1, as Convert divides by it.
    m_nFrameBytes = std::max<size_t>(1, lanes.nFrameBytes);
    m_nSrcChannels = lanes.nChannels;
    // The frame sizes must agree too: a file whose frames hold padding after the samples has to be
    // converted, or the padding would go out as sound.
    m_bPassThrough = IsSameSample(fmt.type, out.sample) && out.nChannels == lanes.nChannels &&
                     out.nRate == fmt.rec.nSamplesPerSec &&
                     static_cast<size_t>(out.FrameBytes()) == lanes.nFrameBytes;
    // A 96000 Hz file on a 48000 Hz output gives 2, a 24000 Hz one 0.5.
    m_dStep = out.nRate ? static_cast<double>(fmt.rec.nSamplesPerSec) / out.nRate : 1;
    m_prev.assign(static_cast<size_t>(out.nChannels), 0);
    m_cur.assign(static_cast<size_t>(out.nChannels), 0);
    m_mix.assign(static_cast<size_t>(std::max(0, m_nSrcChannels)), 0);
}

// One frame of the file as the output's channels, full scale 1. More
// channels than the output has: the first two are left and right and each
// other one goes to both at half its level (all of them to one for mono).
void CListenConverter::LoadFrame(const uint8_t* pFrame, float* pOut) {
    const int nIn = m_nSrcChannels, nOut = m_out.nChannels;
    float* pIn = m_mix.data();
    WithSampleType(m_fmt.type, [&](auto type) {
        for (int ch = 0; ch < nIn; ++ch)
            pIn[ch] = LoadScaled<decltype(type)::value>(pFrame + static_cast<size_t>(ch) * SampleSize(m_fmt.type));
    });
    if (nOut == 1 && nIn > 1) {
        float fSum = 0;
        for (int ch = 0; ch < nIn; ++ch)
            fSum += pIn[ch];
        // The plain average keeps full-scale channels within full scale.
        pOut[0] = fSum / static_cast<float>(nIn);
    } else if (nOut == 2 && nIn > 2) {
        float fRest = 0;
        for (int ch = 2; ch < nIn; ++ch)
            fRest += pIn[ch];
        // The sum of the weights is divided out: with six channels the scale is 1 / (1 + 0.5 * 4)
        // = 1/3, so six samples at 1 give (1 + 2) / 3 = 1.
        const float fScale = 1.0f / (1.0f + 0.5f * static_cast<float>(nIn - 2));
        pOut[0] = (pIn[0] + 0.5f * fRest) * fScale;
        pOut[1] = (pIn[1] + 0.5f * fRest) * fScale;
    } else {
        // A mono file goes to each output channel; otherwise output channels beyond the file's
        // stay silent.
        for (int ch = 0; ch < nOut; ++ch)
            pOut[ch] = ch < nIn ? pIn[ch] : (nIn == 1 ? pIn[0] : 0.0f);
    }
}

void CListenConverter::StoreFrame(const float* pFrame, std::vector<uint8_t>& out) const {
    for (int ch = 0; ch < m_out.nChannels; ++ch) {
        // Float files may go past full scale, so the value is limited before it is scaled and
        // rounded.
        const double d = std::clamp(static_cast<double>(pFrame[ch]), -1.0, 1.0);
        switch (m_out.sample) {
        case EListenSample::UInt8:
            Append(out, static_cast<uint8_t>(std::clamp(std::lround(d * 128) + 128, 0L, 255L)));
            break;
        case EListenSample::Int16:
            // The scale is the same on both sides of zero, so 1.0 gives 32768 and is held to
            // 32767, while -1.0 gives -32768 exactly. The other integer types work likewise.
            Append(out, static_cast<int16_t>(std::clamp(std::lround(d * 32768), -32768L, 32767L)));
            break;
        case EListenSample::Int32:
            Append(out, static_cast<int32_t>(std::clamp(std::llround(d * 2147483648.0), -2147483648LL, 2147483647LL)));
            break;
        case EListenSample::Float: Append(out, static_cast<float>(d)); break;
        }
    }
}

void CListenConverter::Convert(const uint8_t* p, size_t nBytes, std::vector<uint8_t>& out) {
    // Bytes after the last whole frame are dropped, not kept for the next call, so a caller must
    // split its runs between frames.
    const size_t nFrames = nBytes / m_nFrameBytes;
    if (m_bPassThrough) {
        out.insert(out.end(), p, p + nFrames * m_nFrameBytes);
        return;
    }
    const bool bSameRate = m_out.nRate == m_fmt.rec.nSamplesPerSec;
    std::vector<float> frame(static_cast<size_t>(m_out.nChannels));
    for (size_t f = 0; f < nFrames; ++f) {
        LoadFrame(p + f * m_nFrameBytes, m_cur.data());
        if (bSameRate) {
            StoreFrame(m_cur.data(), out);
            continue;
        }
        // Interpolation needs a frame on either side, so the first one is only remembered and
        // gives no output yet.
        if (!m_bHavePrev) {
            m_prev = m_cur;
            m_bHavePrev = true;
            continue;
        }
        // The output frames that lie between the previous file frame and this one.
        for (; m_dPhase < 1; m_dPhase += m_dStep) {
            const auto t = static_cast<float>(m_dPhase);
            for (size_t ch = 0; ch < frame.size(); ++ch)
                frame[ch] = m_prev[ch] + (m_cur[ch] - m_prev[ch]) * t;
            StoreFrame(frame.data(), out);
        }
        // The phase is now counted from the frame that becomes m_prev. At step 0.5 each pair gives
        // phases 0 and 0.5 and starts again at 0; at step 2 the phase goes 0, 2, then 1, so the
        // next pair gives nothing and leaves 0.
        m_dPhase -= 1;
        m_prev = m_cur;
    }
}

// With 16-bit stereo output at step 2, 400 bytes are 100 output frames and so 200 file frames.
// Parts of a frame are cut off, and the frame size is at least 1 to keep the division valid.
uint64_t CListenConverter::SourceFrames(uint64_t nOutBytes) const {
    const int nFrame = std::max(1, m_out.FrameBytes());
    return static_cast<uint64_t>(static_cast<double>(nOutBytes / static_cast<uint64_t>(nFrame)) * m_dStep);
}
