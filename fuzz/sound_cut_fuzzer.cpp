// SPDX-License-Identifier: MIT
// One whole cut of an arbitrary source that is not a WAV file, read through
// the sound library, into a format chosen by the input; and the library
// reader walked from a chosen frame. Whatever the bytes, the cut ends in a
// new file the library reads back, with as many frames as the segment
// holds where the output is lossless, or in a message with nothing left
// behind; the reader never hands out more frames than asked or than the
// file gives.
//
// Input: a 16-byte control block, then the source file itself.
//   bytes 0-14  the times as the other cutting targets take them, the
//               length no more than 2 s and the start no more than 4 s
//               into the source, so that a few bytes of a codec's constant
//               frames cannot ask for minutes of audio
//   byte 15     the output: 0 the source's own format, 1-8 the rows of
//               the table of formats (wav, flac, aiff, w64, caf, ogg, opus,
//               mp3), taken modulo 9; bits 4-7 the quality of a lossy one

#include "FuzzSupport.h"

#include "engine/SoundFile.h"
#include "engine/WaveClipper.h"
#include "paths/SoundFormats.h"

#include <sndfile.h>

#include <algorithm>

namespace {

constexpr size_t kFuzzControlSize = kControlSize + 1;
// Sources beyond this many samples a second are passed over: they would
// only take the run's time.
constexpr int64_t kMaxSamplesPerSecond = 400000;

SCutTimes BoundedTimes(const uint8_t* p) {
    SCutTimes t = ControlTimes(p);
    t.dwFrom %= 4001;
    t.dwLength %= 2001;
    // The zones in order, each no longer than what the length leaves.
    uint32_t nLeft = t.dwLength;
    for (uint32_t* pZone : {&t.dwHeadBlank, &t.dwFadeIn, &t.dwFadeOut, &t.dwTailBlank}) {
        *pZone %= nLeft + 1;
        nLeft -= *pZone;
    }
    return t;
}

bool TooMuchAudio(const std::string& strPath) {
    SF_INFO info{};
    SNDFILE* p = sf_open(strPath.c_str(), SFM_READ, &info);
    if (!p)
        return false;
    sf_close(p);
    return static_cast<int64_t>(info.samplerate) * info.channels > kMaxSamplesPerSecond;
}

// The reader from a frame on, in pieces of a few frames.
void WalkReader(const std::string& strPath, uint64_t nFrom) {
    CSoundReader reader;
    int nSystemError = 0;
    if (reader.Open(CSourcePath(strPath), nSystemError) != EClipError::None)
        return;
    const SWaveFormat fmt = reader.Format();
    FUZZ_CHECK(fmt.rec.nBlockAlign == fmt.rec.nChannels * SampleSize(fmt.type));
    FUZZ_CHECK(fmt.rec.nBlockAlign > 0);
    if (!reader.Seek(std::min(nFrom, reader.Frames())))
        return;
    Bytes buf(static_cast<size_t>(fmt.rec.nBlockAlign) * 97);
    uint64_t nPos = reader.Position();
    for (int i = 0; i < 64; ++i) {
        const int64_t n = reader.ReadFrames(buf.data(), 97);
        if (n <= 0)
            break;
        FUZZ_CHECK(n <= 97);
        nPos += static_cast<uint64_t>(n);
        FUZZ_CHECK(nPos <= reader.Frames());
        FUZZ_CHECK(reader.Position() == nPos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < kFuzzControlSize)
        return 0;
    const std::string& strDir = ScratchFolder();
    const std::string strSrc = strDir + "/src";
    if (!WriteWhole(strSrc, pData + kFuzzControlSize, nSize - kFuzzControlSize))
        return 0;
    // WAV sources take the other targets' way; too dense a source, no way.
    if (IsRiffSource(CSourcePath(strSrc)) || TooMuchAudio(strSrc)) {
        EmptyFolder(strDir);
        return 0;
    }
    const uint8_t nOutput = pData[kControlSize];
    const std::vector<std::string>& names = OutputFormatNames();
    SClipOutput output;
    if (nOutput % 9 != 0)
        output.strFormat = names[(nOutput % 9) - 1];
    output.nQuality = nOutput >> 4;
    const SCutTimes times = BoundedTimes(pData);

    CWaveClipper clip;
    clip.SetOutput(output);
    const std::string strDest = strDir + "/out";
    const bool bTimesOk = clip.SetTimes(times) == 0;
    const int nResult = bTimesOk ? clip.Cut(CSourcePath(strSrc), strDest) : 1;
    if (nResult != 0) {
        FUZZ_CHECK(ListFolder(strDir) == std::vector<std::string>{"src"});
        FUZZ_CHECK(!bTimesOk || clip.GetError() != EClipError::None);
    } else {
        SF_INFO info{};
        SNDFILE* p = sf_open(strDest.c_str(), SFM_READ, &info);
        const SSegmentExtent& e = clip.GetSegmentExtent();
        const uint64_t nEnd = std::min(e.nEnd, e.nAudioBytes);
        const uint64_t nBytes = nEnd > e.nStart ? nEnd - e.nStart : 0;
        const std::string strFormat = output.strFormat.empty() ? SourceFormatName(CSourcePath(strSrc)) : output.strFormat;
        const SSoundFormat* pRow = SoundFormatNamed(strFormat);
        const bool bLossless = !pRow || pRow->IsLossless();
        // The library reads every file it wrote but a lossy stream of no
        // samples, which holds no packet for it to find.
        FUZZ_CHECK(p || (!bLossless && nBytes == 0));
        if (!p) {
            EmptyFolder(strDir);
            return 0;
        }
        // A lossless output: the segment's frames, no more and no fewer.
        if (bLossless && nBytes > 0 && info.channels > 0)
            FUZZ_CHECK(static_cast<uint64_t>(info.frames) * (e.nAvgBytesPerSec / std::max(1, info.samplerate)) == nBytes);
        sf_close(p);
    }
    WalkReader(strSrc, Le32(pData + 3) % 100000);
    EmptyFolder(strDir);
    return 0;
}
