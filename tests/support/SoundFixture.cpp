// SPDX-License-Identifier: MIT
#include "support/SoundFixture.h"

#include <sndfile.h>

#include <vector>

bool WriteSoundFile(const std::string& strPath, int nFormat, int nChannels, int nRate,
                    const std::vector<int32_t>& samples) {
    SF_INFO info{};
    info.channels = nChannels;
    info.samplerate = nRate;
    info.format = nFormat;
    SNDFILE* pFile = sf_open(strPath.c_str(), SFM_WRITE, &info);
    if (!pFile)
        return false;
    const sf_count_t nFrames = static_cast<sf_count_t>(samples.size()) / nChannels;
    // The library writes integers into a float file unscaled.
    const int nSubtype = nFormat & SF_FORMAT_SUBMASK;
    bool bWritten;
    if (nSubtype == SF_FORMAT_FLOAT || nSubtype == SF_FORMAT_DOUBLE) {
        std::vector<float> values(samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            values[i] = static_cast<float>(samples[i]) / 2147483648.0f;
        bWritten = sf_writef_float(pFile, values.data(), nFrames) == nFrames;
    } else {
        bWritten = sf_writef_int(pFile, samples.data(), nFrames) == nFrames;
    }
    return sf_close(pFile) == 0 && bWritten;
}

std::vector<float> DecodeSoundFile(const std::string& strPath, int& nChannels) {
    SF_INFO info{};
    SNDFILE* pFile = sf_open(strPath.c_str(), SFM_READ, &info);
    if (!pFile)
        return {};
    nChannels = info.channels;
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    samples.resize(static_cast<size_t>(sf_readf_float(pFile, samples.data(), info.frames) * info.channels));
    sf_close(pFile);
    return samples;
}
