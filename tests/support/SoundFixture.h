// SPDX-License-Identifier: MIT
#pragma once
// Sound files of the formats beyond WAV, written and read back by the tests
// through libsndfile itself.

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
