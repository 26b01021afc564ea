// SPDX-License-Identifier: MIT
#include "engine/WaveFormat.h"

#include "platform/LittleEndian.h"

namespace {

// A field of a body that may end early: the bytes past its end read as 0.
template <int nBytes>
uint32_t FieldAt(const uint8_t* p, size_t nSize, size_t nAt) {
    // The zeros set here stand in for missing bytes: a 15-byte body gives the field at offset 14
    // its real low byte and a high byte of 0.
    uint8_t field[nBytes] = {};
    for (size_t i = 0; i < static_cast<size_t>(nBytes) && nAt + i < nSize; ++i)
        field[i] = p[nAt + i];
    return LoadLe<nBytes>(field);
}

uint16_t Le16(const uint8_t* p, size_t nSize, size_t nAt) { return static_cast<uint16_t>(FieldAt<2>(p, nSize, nAt)); }

uint32_t Le32(const uint8_t* p, size_t nSize, size_t nAt) { return FieldAt<4>(p, nSize, nAt); }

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
    // A 16-byte body ends just before this field, so cbSize comes out as 0.
    fmt.cbSize = Le16(pBody, nSize, 16);
    return fmt;
}

// The offsets mirror those of ParseWaveFormat, so both must change together. Storing field by
// field keeps the record at 18 bytes, where the struct itself is usually padded to 20.
void StoreWaveFormat(const WAVEFORMATEX& fmt, uint8_t out[kWaveFormatExSize]) {
    StoreLe16(out, fmt.wFormatTag);
    StoreLe16(out + 2, fmt.nChannels);
    StoreLe32(out + 4, fmt.nSamplesPerSec);
    StoreLe32(out + 8, fmt.nAvgBytesPerSec);
    StoreLe16(out + 12, fmt.nBlockAlign);
    StoreLe16(out + 14, fmt.wBitsPerSample);
    StoreLe16(out + 16, fmt.cbSize);
}

ESampleType SampleTypeOf(const uint8_t* pBody, size_t nSize) {
    const WAVEFORMATEX fmt = ParseWaveFormat(pBody, nSize);
    // OpenWaveSource takes a remainder by nBlockAlign once the type is supported, so a 0 must be
    // refused here.
    if (fmt.nBlockAlign == 0 || fmt.nChannels == 0)
        return ESampleType::Unsupported;
    uint16_t wTag = fmt.wFormatTag;
    if (wTag == kWaveFormatExtensible) {
        // Le16 would fill a missing byte with 0, so a 25-byte body ending in 01 would pass for
        // PCM; both bytes must really be there.
        if (nSize < kSubFormatOffset + 2)
            return ESampleType::Unsupported;
        // Only the tag is replaced; the width still comes from wBitsPerSample. A second extensible
        // tag here matches neither branch below and ends as Unsupported.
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
    // Without a default label, compilers that warn about unhandled enumerators can point here when
    // a type is added.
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
