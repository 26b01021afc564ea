// SPDX-License-Identifier: MIT
#pragma once
// The format record of a WAV file's "fmt " chunk and the sample type it names.

#include <cstddef>
#include <cstdint>

// The 18-byte record at the start of every "fmt " chunk, little-endian, no gaps.
struct WAVEFORMATEX {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
};
constexpr size_t kWaveFormatExSize = 18;

// Reads the record from the first bytes of a "fmt " body; missing bytes are 0.
WAVEFORMATEX ParseWaveFormat(const uint8_t* pBody, size_t nSize);
// Writes the record as its 18 bytes.
void StoreWaveFormat(const WAVEFORMATEX& fmt, uint8_t out[kWaveFormatExSize]);

enum class ESampleType {
    Unsupported,
    Pcm8,     // unsigned, silence 128
    Pcm16,    // signed little-endian
    Pcm24,
    Pcm32,
    Float32,  // IEEE little-endian
    Float64,
};

constexpr uint16_t kWaveFormatPcm = 0x0001;
constexpr uint16_t kWaveFormatIeeeFloat = 0x0003;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

// The sample type of a whole "fmt " body: the format tag, or for the extensible
// format the first two bytes of its sub-format GUID (at offset 24), and the
// sample width. A block alignment of 0 is unsupported: no count can be raised
// to it; so is a format with no channels, which no reader could play.
ESampleType SampleTypeOf(const uint8_t* pBody, size_t nSize);

// Bytes of one sample of the type (0 when unsupported).
int SampleSize(ESampleType type);

// The format record with the sample type the envelope shapes by.
struct SWaveFormat {
    WAVEFORMATEX rec;
    ESampleType type = ESampleType::Unsupported;
};
