#include "engine/WaveFormat.h"

namespace {

uint16_t Le16(const uint8_t* p, size_t nSize, size_t nAt) {
    uint16_t v = 0;
    for (size_t i = 0; i < 2; ++i) {
        if (nAt + i < nSize)
            v = static_cast<uint16_t>(v | (p[nAt + i] << (8 * i)));
    }
    return v;
}

uint32_t Le32(const uint8_t* p, size_t nSize, size_t nAt) {
    return Le16(p, nSize, nAt) | (static_cast<uint32_t>(Le16(p, nSize, nAt + 2)) << 16);
}

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    Put16(p, static_cast<uint16_t>(v));
    Put16(p + 2, static_cast<uint16_t>(v >> 16));
}

// Where the extensible format keeps its real format tag.
constexpr size_t kSubFormatOffset = 24;

}  // namespace

WAVEFORMATEX ParseWaveFormat(const uint8_t* pBody, size_t nSize) {
    WAVEFORMATEX fmt;
    fmt.wFormatTag = Le16(pBody, nSize, 0);
    fmt.nChannels = Le16(pBody, nSize, 2);
    fmt.nSamplesPerSec = Le32(pBody, nSize, 4);
    fmt.nAvgBytesPerSec = Le32(pBody, nSize, 8);
    fmt.nBlockAlign = Le16(pBody, nSize, 12);
    fmt.wBitsPerSample = Le16(pBody, nSize, 14);
    fmt.cbSize = Le16(pBody, nSize, 16);
    return fmt;
}

void StoreWaveFormat(const WAVEFORMATEX& fmt, uint8_t out[kWaveFormatExSize]) {
    Put16(out, fmt.wFormatTag);
    Put16(out + 2, fmt.nChannels);
    Put32(out + 4, fmt.nSamplesPerSec);
    Put32(out + 8, fmt.nAvgBytesPerSec);
    Put16(out + 12, fmt.nBlockAlign);
    Put16(out + 14, fmt.wBitsPerSample);
    Put16(out + 16, fmt.cbSize);
}

ESampleType SampleTypeOf(const uint8_t* pBody, size_t nSize) {
    const WAVEFORMATEX fmt = ParseWaveFormat(pBody, nSize);
    if (fmt.nBlockAlign == 0)
        return ESampleType::Unsupported;
    uint16_t wTag = fmt.wFormatTag;
    if (wTag == kWaveFormatExtensible) {
        if (nSize < kSubFormatOffset + 2)
            return ESampleType::Unsupported;
        wTag = Le16(pBody, nSize, kSubFormatOffset);
    }
    if (wTag == kWaveFormatPcm) {
        switch (fmt.wBitsPerSample) {
        case 8: return ESampleType::Pcm8;
        case 16: return ESampleType::Pcm16;
        case 24: return ESampleType::Pcm24;
        case 32: return ESampleType::Pcm32;
        default: return ESampleType::Unsupported;
        }
    }
    if (wTag == kWaveFormatIeeeFloat) {
        switch (fmt.wBitsPerSample) {
        case 32: return ESampleType::Float32;
        case 64: return ESampleType::Float64;
        default: return ESampleType::Unsupported;
        }
    }
    return ESampleType::Unsupported;
}

int SampleSize(ESampleType type) {
    switch (type) {
    case ESampleType::Pcm8: return 1;
    case ESampleType::Pcm16: return 2;
    case ESampleType::Pcm24: return 3;
    case ESampleType::Pcm32:
    case ESampleType::Float32: return 4;
    case ESampleType::Float64: return 8;
    case ESampleType::Unsupported: break;
    }
    return 0;
}
