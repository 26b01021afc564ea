// SPDX-License-Identifier: MIT
#include "support/SoundFixture.h"

#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <vector>

// Writes, converts and decodes sound files through libsndfile, and makes the WAV bytes that tests
// start from. ToneBytes computes the samples, ToneWav wraps them in chunks, ConvertSound carries
// such a file into another format, and the two decoders turn a file back into numbers for
// comparison. Library handles are opened and closed within one function, so nothing is shared
// between calls.
bool WriteSoundFile(const std::string& strPath, int nFormat, int nChannels, int nRate,
                    const std::vector<int32_t>& samples) {
    SF_INFO info{};
    info.channels = nChannels;
    info.samplerate = nRate;
    info.format = nFormat;
    SNDFILE* pFile = sf_open(strPath.c_str(), SFM_WRITE, &info);
    if (!pFile)
        return false;
    // The library counts frames, not samples: 200 samples in 2 channels are 100 frames. nChannels
    // must not be 0.
    const sf_count_t nFrames = static_cast<sf_count_t>(samples.size()) / nChannels;
    // The library writes integers into a float file unscaled.
    const int nSubtype = nFormat & SF_FORMAT_SUBMASK;
    bool bWritten;
    if (nSubtype == SF_FORMAT_FLOAT || nSubtype == SF_FORMAT_DOUBLE) {
        // Dividing by 2 to the 31st brings the samples to full scale 1: -2147483648 becomes -1.0
        // and 1073741824 becomes 0.5.
        std::vector<float> values(samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            values[i] = static_cast<float>(samples[i]) / 2147483648.0f;
        bWritten = sf_writef_float(pFile, values.data(), nFrames) == nFrames;
    } else {
        bWritten = sf_writef_int(pFile, samples.data(), nFrames) == nFrames;
    }
    // The close stands first so that it runs even after a failed write; its own failure counts as
    // well.
    return sf_close(pFile) == 0 && bWritten;
}

std::vector<float> DecodeSoundFile(const std::string& strPath, int& nChannels) {
    SF_INFO info{};
    SNDFILE* pFile = sf_open(strPath.c_str(), SFM_READ, &info);
    // nChannels keeps the caller's value when the file cannot be opened.
    if (!pFile)
        return {};
    nChannels = info.channels;
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    // Cuts the buffer to the frames really decoded, which may be fewer than the header promised.
    samples.resize(static_cast<size_t>(sf_readf_float(pFile, samples.data(), info.frames) * info.channels));
    sf_close(pFile);
    return samples;
}

Bytes ToneBytes(uint16_t nChannels, uint32_t nRate, uint16_t wBits, bool bFloat, uint32_t nFrames) {
    Bytes out;
    // A fixed start makes the noise, and so the bytes, the same in every run.
    uint32_t nNoise = 12345;
    for (uint32_t i = 0; i < nFrames; ++i) {
        for (uint16_t c = 0; c < nChannels; ++c) {
            // Unsigned arithmetic wraps by definition. The upper 16 bits, 0 to 65535, are mapped
            // below to -1 up to just under 1.
            nNoise = nNoise * 1103515245u + 12345u;
            const double t = static_cast<double>(i) / nRate;
            // The first tone differs by channel, 440 Hz in the first and 550 Hz in the second, so
            // swapped channels show. The amplitudes add up to at most 0.46, so no width clips.
            const double d = 0.3 * std::sin(2 * M_PI * (440.0 + 110 * c) * t) + 0.15 * std::sin(2 * M_PI * 1250.0 * t) +
                             0.01 * (static_cast<double>(nNoise >> 16) / 32768.0 - 1.0);
            if (bFloat) {
                const float f = static_cast<float>(d);
                uint32_t u;
                std::memcpy(&u, &f, 4);
                PutLe32(out, u);
                continue;
            }
            // Scales to the width's full range: at 16 bits 0.25 times 32768 is 8192, stored as the
            // bytes 00 20. Negative values keep their two's complement low bytes.
            const auto v = static_cast<int64_t>(std::lround(d * std::ldexp(1.0, wBits - 1)));
            for (int b = 0; b < wBits / 8; ++b)
                out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * b)));
        }
    }
    return out;
}

Bytes ToneWav(uint16_t nChannels, uint32_t nRate, uint16_t wBits, bool bFloat, uint32_t nFrames) {
    const Bytes data = ToneBytes(nChannels, nRate, wBits, bFloat, nFrames);
    if (!bFloat)
        return MakeWav(nChannels, nRate, wBits, data);
    // MakeWav writes format tag 1 only, so the float file is put together here with tag 3.
    return CRiffBuilder().Chunk("fmt ", FmtBody(3, nChannels, nRate, wBits)).Chunk("data", data).Build();
}

bool ConvertSound(const std::string& strFrom, const std::string& strTo, int nFormat) {
    SF_INFO in{};
    SNDFILE* pIn = sf_open(strFrom.c_str(), SFM_READ, &in);
    if (!pIn)
        return false;
    SF_INFO out{};
    out.channels = in.channels;
    out.samplerate = in.samplerate;
    out.format = nFormat;
    SNDFILE* pOut = sf_open(strTo.c_str(), SFM_WRITE, &out);
    if (!pOut) {
        // The input is already open, so it must be closed on this way out too.
        sf_close(pIn);
        return false;
    }
    // Set before any audio, so that the library can place them ahead of it. The results are
    // ignored: a refused tag does not fail the conversion.
    sf_set_string(pOut, SF_STR_TITLE, "A title");
    sf_set_string(pOut, SF_STR_ARTIST, "An artist");
    // Floats as floats and integers as integers: both copy exactly.
    const bool bFloat = (in.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT;
    // Room for 4096 frames, as many as one pass of the loop reads.
    std::vector<int> ints(4096 * static_cast<size_t>(in.channels));
    std::vector<float> floats(ints.size());
    bool bOk = true;
    for (;;) {
        const sf_count_t n = bFloat ? sf_readf_float(pIn, floats.data(), 4096) : sf_readf_int(pIn, ints.data(), 4096);
        if (n <= 0)
            break;
        // The flag stands last, so a block is still written after an earlier failure, and that
        // failure is not forgotten.
        bOk = (bFloat ? sf_writef_float(pOut, floats.data(), n) : sf_writef_int(pOut, ints.data(), n)) == n && bOk;
    }
    sf_close(pIn);
    return sf_close(pOut) == 0 && bOk;
}

SDecoded DecodeSound(const std::string& strPath) {
    SDecoded d;
    SF_INFO info{};
    SNDFILE* p = sf_open(strPath.c_str(), SFM_READ, &info);
    // Here bOpened is still false, which tells a refused file from one that opened but holds no
    // samples.
    if (!p)
        return d;
    d.bOpened = true;
    d.nChannels = info.channels;
    d.nRate = info.samplerate;
    d.nFormat = info.format;
    // The library gives null for a missing tag, and the text stays empty. It is copied here,
    // before the close.
    if (const char* psz = sf_get_string(p, SF_STR_TITLE))
        d.strTitle = psz;
    if (const char* psz = sf_get_string(p, SF_STR_ARTIST))
        d.strArtist = psz;
    std::vector<double> buf(4096 * static_cast<size_t>(info.channels));
    // The count is in frames, so n times the channels values are appended; the last block may be
    // shorter.
    for (sf_count_t n; (n = sf_readf_double(p, buf.data(), 4096)) > 0;)
        d.samples.insert(d.samples.end(), buf.begin(), buf.begin() + n * info.channels);
    sf_close(p);
    return d;
}
