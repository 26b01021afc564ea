// SPDX-License-Identifier: MIT
#pragma once
// Sound files of the formats beyond WAV, written and read back by the tests
// through libsndfile itself: made from samples or from WAV files the tests
// made, and their audio as numbers.

#include "support/WavFixture.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes nChannels interleaved channels of samples at full 32-bit scale in
// the library's format nFormat (major | subtype); false when the library
// refuses.
bool WriteSoundFile(const std::string& strPath, int nFormat, int nChannels, int nRate,
                    const std::vector<int32_t>& samples);

// The file's samples decoded by the library at full scale 1, interleaved;
// empty when it cannot be opened.
std::vector<float> DecodeSoundFile(const std::string& strPath, int& nChannels);

// The sample bytes of a WAV file's "data" chunk holding a sum of two tones
// and a little noise at about half of full scale, for nBits 16, 24 or 32 (PCM) or,
// with bFloat, 32-bit float.
Bytes ToneBytes(uint16_t nChannels, uint32_t nRate, uint16_t wBits, bool bFloat, uint32_t nFrames);
// A WAV file of those bytes: PCM with a 16-byte "fmt " body, or float (tag 3).
Bytes ToneWav(uint16_t nChannels, uint32_t nRate, uint16_t wBits, bool bFloat, uint32_t nFrames);

// Writes the audio of the file at strFrom into a new file of the library's
// format code (major format | subtype), with a title and an artist; false
// when the library refuses.
bool ConvertSound(const std::string& strFrom, const std::string& strTo, int nFormat);

// A sound file's audio as the library decodes it, every sample as a double
// (integers at their own scale: exact for every width and for float).
struct SDecoded {
    bool bOpened = false;
    int nChannels = 0;
    int nRate = 0;
    int nFormat = 0;
    std::vector<double> samples;  // interleaved
    std::string strTitle;
    std::string strArtist;
    int64_t Frames() const { return nChannels ? static_cast<int64_t>(samples.size()) / nChannels : 0; }
};
SDecoded DecodeSound(const std::string& strPath);
