// SPDX-License-Identifier: MIT
// Cutting sources and writing outputs in the sound library's formats: the
// samples against the WAV path's cut of the same audio, the lossy formats'
// lengths and silences, damaged sources and the library's refusals.

#include "engine/ProgressTarget.h"
#include "engine/SoundFile.h"
#include "engine/WaveClipper.h"
#include "platform/FileCalls.h"
#include "res/Strings.h"
#include "support/SoundFixture.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/wait.h>

namespace {

struct SLossless {
    const char* pszName;  // the tool's name, also the extension
    int nMajor;
    int nSubtype;
};
const SLossless kLossless[] = {
    {"flac", SF_FORMAT_FLAC, SF_FORMAT_PCM_16}, {"flac", SF_FORMAT_FLAC, SF_FORMAT_PCM_24},
    {"aiff", SF_FORMAT_AIFF, SF_FORMAT_PCM_16}, {"aiff", SF_FORMAT_AIFF, SF_FORMAT_PCM_24},
    {"aiff", SF_FORMAT_AIFF, SF_FORMAT_FLOAT},  {"w64", SF_FORMAT_W64, SF_FORMAT_PCM_16},
    {"w64", SF_FORMAT_W64, SF_FORMAT_PCM_24},   {"w64", SF_FORMAT_W64, SF_FORMAT_FLOAT},
    {"caf", SF_FORMAT_CAF, SF_FORMAT_PCM_16},   {"caf", SF_FORMAT_CAF, SF_FORMAT_PCM_24},
    {"caf", SF_FORMAT_CAF, SF_FORMAT_FLOAT},
};

uint16_t BitsOf(int nSubtype) { return nSubtype == SF_FORMAT_PCM_16 ? 16 : nSubtype == SF_FORMAT_PCM_24 ? 24 : 32; }

// 1.5 s at 8 kHz; the first times lie inside the audio, the second run past its end.
constexpr uint32_t kRate = 8000;
constexpr uint32_t kFrames = 12000;
const SCutTimes kTimes[] = {{100, 1000, 50, 200, 300, 100}, {900, 1000, 30, 100, 250, 50}};

// The cuts' flushes to the disk are no part of what is tested here, and on
// a busy disk they would take most of the time.
SFileCalls WithoutFlushes() {
    SFileCalls calls = FileCalls();
    calls.fsync = [](int) { return 0; };
    return calls;
}

class SoundCutTest : public ::testing::Test {
protected:
    CScopedFileCalls noFlushes{WithoutFlushes()};
    // The WAV source and the same audio in the format.
    void MakeSources(const SLossless& f, uint16_t nChannels) {
        const bool bFloat = f.nSubtype == SF_FORMAT_FLOAT;
        WriteBytes(dir / "src.wav", ToneWav(nChannels, kRate, BitsOf(f.nSubtype), bFloat, kFrames));
        m_strSound = dir / (std::string("src.") + f.pszName);
        ASSERT_TRUE(ConvertSound(dir / "src.wav", m_strSound, f.nMajor | f.nSubtype));
    }
    int Cut(const std::string& strSrc, const std::string& strDest, const SCutTimes& times,
            const SClipOutput& output = {}) {
        EXPECT_EQ(clip.SetTimes(times), 0);
        clip.SetOutput(output);
        return clip.Cut(CSourcePath(strSrc), strDest);
    }
    CTempDir dir;
    CWaveClipper clip;
    std::string m_strSound;
};

TEST_F(SoundCutTest, LosslessOutputsHoldTheWavCutsSamples) {
    for (const SLossless& f : kLossless) {
        for (uint16_t nChannels : {1, 2, 3, 8}) {
            MakeSources(f, nChannels);
            for (const SCutTimes& t : kTimes) {
                SCOPED_TRACE(std::string(f.pszName) + " subtype " + std::to_string(f.nSubtype) + ", " +
                             std::to_string(nChannels) + " channels, from " + std::to_string(t.dwFrom));
                ASSERT_EQ(Cut(dir / "src.wav", dir / "wav.wav", t), 0) << clip.GetErrorText();
                const SDecoded wav = DecodeSound(dir / "wav.wav");
                ASSERT_GT(wav.Frames(), 0);
                // The source in the format, cut into its own format; the WAV
                // source cut into the format.
                const std::string strOut = dir / (std::string("out.") + f.pszName);
                ASSERT_EQ(Cut(m_strSound, strOut, t), 0) << clip.GetErrorText();
                const SDecoded own = DecodeSound(strOut);
                EXPECT_EQ(own.nFormat, f.nMajor | f.nSubtype);
                EXPECT_EQ(own.samples, wav.samples);
                // The tags, where the format holds them (W64 holds none).
                const SDecoded source = DecodeSound(m_strSound);
                EXPECT_EQ(own.strTitle, source.strTitle);
                EXPECT_EQ(own.strArtist, source.strArtist);
                EXPECT_EQ(source.strTitle.empty(), f.nMajor == SF_FORMAT_W64);
                ASSERT_EQ(Cut(dir / "src.wav", strOut, t, {f.pszName}), 0) << clip.GetErrorText();
                EXPECT_EQ(DecodeSound(strOut).samples, wav.samples);
            }
        }
    }
}

TEST_F(SoundCutTest, ASourceCutIntoWavGivesTheWavPathsFileByteForByte) {
    for (const SLossless& f : {kLossless[0], kLossless[4], kLossless[9]}) {
        for (uint16_t nChannels : {1, 2, 8}) {
            SCOPED_TRACE(std::string(f.pszName) + " " + std::to_string(nChannels));
            MakeSources(f, nChannels);
            ASSERT_EQ(Cut(dir / "src.wav", dir / "wav.wav", kTimes[0]), 0);
            ASSERT_EQ(Cut(m_strSound, dir / "out.wav", kTimes[0], {"wav"}), 0) << clip.GetErrorText();
            EXPECT_EQ(ReadBytes(dir / "out.wav"), ReadBytes(dir / "wav.wav"));
        }
    }
}

// The bar's calls of one cut, in order.
class CRecordedProgress : public CProgressTarget {
public:
    void UpdateProgress() override { calls.emplace_back(m_nBytesDone, m_nBytesTotal); }
    bool ShouldStop() override { return nStopAfter >= 0 && static_cast<int>(calls.size()) > nStopAfter; }
    std::vector<std::pair<int64_t, int64_t>> calls;
    int nStopAfter = -1;
};

TEST_F(SoundCutTest, TheProgressAndAStopFollowTheWavPath) {
    MakeSources(kLossless[0], 2);
    const SCutTimes times = {100, 1300, 50, 200, 300, 100};
    CRecordedProgress wavProgress, flacProgress;
    CWaveClipper wavClip(&wavProgress), flacClip(&flacProgress);
    wavClip.SetTimes(times);
    flacClip.SetTimes(times);
    ASSERT_EQ(wavClip.Cut(CSourcePath(dir / "src.wav"), dir / "a.wav"), 0);
    ASSERT_EQ(flacClip.Cut(CSourcePath(m_strSound), dir / "a.flac"), 0);
    EXPECT_EQ(flacProgress.calls, wavProgress.calls);
    EXPECT_GT(flacProgress.calls.size(), 2u);

    // A stop at the first chance ends the cut, and its unfinished file is gone.
    CRecordedProgress stopping;
    stopping.nStopAfter = 0;
    CWaveClipper stopped(&stopping);
    stopped.SetTimes(times);
    for (const char* pszOut : {"b.flac", "b.mp3"}) {
        stopped.SetOutput({std::string(pszOut).substr(2)});
        EXPECT_EQ(stopped.Cut(CSourcePath(m_strSound), dir / pszOut), 1);
        EXPECT_EQ(stopped.GetError(), EClipError::Stopped);
        EXPECT_FALSE(FileExists(dir / pszOut));
    }
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.flac", "a.wav", "src.flac", "src.wav"}));
}

// Sources long enough that their decoding runs ahead of the cut on a thread
// of its own: 12 s at 48 kHz, several of that thread's pieces.
constexpr uint32_t kLongRate = 48000;
constexpr uint32_t kLongFrames = 12 * kLongRate;

TEST_F(SoundCutTest, ALongSourceDecodedAheadGivesTheWavCutsSamples) {
    const SCutTimes kLongTimes[] = {
        {0, 12000, 100, 2000, 4000, 100},  // the whole source
        {3000, 5000, 0, 500, 500, 0},      // a segment inside it: a seek first
        {9000, 5000, 50, 300, 300, 50},    // one that runs past its end
    };
    const struct {
        SLossless format;
        uint16_t nChannels;
    } kSources[] = {{kLossless[0], 2}, {kLossless[1], 3}, {kLossless[4], 2}};
    for (const auto& src : kSources) {
        const SLossless& f = src.format;
        const bool bFloat = f.nSubtype == SF_FORMAT_FLOAT;
        WriteBytes(dir / "src.wav", ToneWav(src.nChannels, kLongRate, BitsOf(f.nSubtype), bFloat, kLongFrames));
        m_strSound = dir / (std::string("src.") + f.pszName);
        ASSERT_TRUE(ConvertSound(dir / "src.wav", m_strSound, f.nMajor | f.nSubtype));
        for (const SCutTimes& t : kLongTimes) {
            SCOPED_TRACE(std::string(f.pszName) + " subtype " + std::to_string(f.nSubtype) + ", from " +
                         std::to_string(t.dwFrom));
            ASSERT_EQ(Cut(dir / "src.wav", dir / "wav.wav", t), 0) << clip.GetErrorText();
            const std::string strOut = dir / (std::string("out.") + f.pszName);
            ASSERT_EQ(Cut(m_strSound, strOut, t), 0) << clip.GetErrorText();
            EXPECT_EQ(DecodeSound(strOut).samples, DecodeSound(dir / "wav.wav").samples);
            ASSERT_EQ(Cut(m_strSound, dir / "out.wav", t, {"wav"}), 0) << clip.GetErrorText();
            EXPECT_EQ(ReadBytes(dir / "out.wav"), ReadBytes(dir / "wav.wav"));
        }
    }
}

TEST_F(SoundCutTest, ALongSourceDamagedPastTheSegmentIsCutAndAStopLeavesNothing) {
    WriteBytes(dir / "src.wav", ToneWav(2, kLongRate, 16, false, kLongFrames));
    ASSERT_TRUE(ConvertSound(dir / "src.wav", dir / "src.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    const Bytes flac = ReadBytes(dir / "src.flac");
    // Broken frames three quarters of the way in.
    Bytes flipped = flac;
    for (size_t i = flac.size() * 3 / 4; i < flac.size() * 3 / 4 + 16; ++i)
        flipped[i] ^= 0x5A;
    const struct {
        const char* pszCase;
        Bytes bytes;
        SCutTimes times;
        EClipError eError;
    } kCases[] = {
        {"broken frames after the segment", flipped, {0, 4000, 0, 500, 500, 0}, EClipError::None},
        {"broken frames inside it", flipped, {0, 12000, 0, 500, 500, 0}, EClipError::SoundDamaged},
        {"cut off inside it", Bytes(flac.begin(), flac.begin() + flac.size() / 2), {1000, 8000, 0, 0, 0, 0},
         EClipError::SoundDamaged},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszCase);
        WriteBytes(dir / "bad.flac", c.bytes);
        EXPECT_EQ(Cut(dir / "bad.flac", dir / "out.flac", c.times), c.eError == EClipError::None ? 0 : 1);
        EXPECT_EQ(clip.GetError(), c.eError) << clip.GetErrorText();
        EXPECT_EQ(FileExists(dir / "out.flac"), c.eError == EClipError::None);
        std::remove((dir / "out.flac").c_str());
    }
    // A stop while the decoding runs ahead ends the cut at once.
    CRecordedProgress stopping;
    stopping.nStopAfter = 3;
    CWaveClipper stopped(&stopping);
    stopped.SetTimes({0, 12000, 0, 2000, 2000, 0});
    EXPECT_EQ(stopped.Cut(CSourcePath(dir / "src.flac"), dir / "out.flac"), 1);
    EXPECT_EQ(stopped.GetError(), EClipError::Stopped);
    EXPECT_FALSE(FileExists(dir / "out.flac"));
}

TEST(SoundReader, ReadingAheadGivesTheFramesOfReadingOnDemand) {
    CTempDir dir;
    WriteBytes(dir / "src.wav", ToneWav(3, kLongRate, 24, false, kLongFrames));
    ASSERT_TRUE(ConvertSound(dir / "src.wav", dir / "src.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24));
    // Reads, each after a seek to its frame where one is given: across the
    // thread's pieces, back, near the end and past it.
    const struct {
        int64_t nSeek;  // -1: none
        uint64_t nFrames;
    } kSteps[] = {{-1, 1000},    {-1, 300000},  {5000, 70000},          {-1, 1},
                  {-1, 150000},  {400000, 17},  {-1, 200000},           {kLongFrames - 100, 1000},
                  {-1, 10},      {0, 250000},   {kLongFrames / 2, 5000}};
    for (uint64_t nEnd : {uint64_t{kLongFrames}, uint64_t{kLongFrames / 3}, uint64_t{10}}) {
        SCOPED_TRACE("ahead up to " + std::to_string(nEnd));
        CSoundReader plain, ahead;
        int nSystemError = 0;
        ASSERT_EQ(plain.Open(CSourcePath(dir / "src.flac"), nSystemError), EClipError::None);
        ASSERT_EQ(ahead.Open(CSourcePath(dir / "src.flac"), nSystemError), EClipError::None);
        ahead.ReadAhead(nEnd);
        const size_t nFrameBytes = plain.Format().rec.nBlockAlign;
        for (const auto& step : kSteps) {
            SCOPED_TRACE(std::to_string(step.nSeek) + ", " + std::to_string(step.nFrames));
            if (step.nSeek >= 0) {
                ASSERT_TRUE(plain.Seek(static_cast<uint64_t>(step.nSeek)));
                ASSERT_TRUE(ahead.Seek(static_cast<uint64_t>(step.nSeek)));
            }
            std::vector<uint8_t> a(step.nFrames * nFrameBytes), b(a.size());
            const int64_t nPlain = plain.ReadFrames(a.data(), step.nFrames);
            ASSERT_EQ(ahead.ReadFrames(b.data(), step.nFrames), nPlain);
            EXPECT_EQ(ahead.Position(), plain.Position());
            EXPECT_TRUE(std::equal(a.begin(), a.begin() + nPlain * nFrameBytes, b.begin()));
        }
        EXPECT_TRUE(ahead.DecodedIntact());
    }
}

// The lossy formats: the tool's name and the library's format of the output.
struct SLossy {
    const char* pszName;
    int nFormat;
};
const SLossy kLossy[] = {
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS},
    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
};

double Correlation(const std::vector<double>& a, const std::vector<double>& b, size_t nBegin, size_t nEnd) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = nBegin; i < nEnd; ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

double Loudest(const std::vector<double>& v, size_t nBegin, size_t nEnd) {
    double d = 0;
    for (size_t i = nBegin; i < nEnd && i < v.size(); ++i)
        d = std::max(d, std::fabs(v[i]));
    return d;
}

// ffprobe's duration of the file's first audio stream; negative without ffprobe.
double ProbedSeconds(const std::string& strPath) {
    const std::string strCommand = "ffprobe -v error -select_streams a:0 -show_entries stream=duration "
                                   "-of default=nw=1:nk=1 '" + strPath + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(strCommand.c_str(), "r"), pclose);
    char sz[64] = {};
    if (!p || !fgets(sz, sizeof sz, p.get()))
        return -1;
    return std::atof(sz);
}

bool HaveFfprobe() { return std::system("command -v ffprobe >/dev/null 2>&1") == 0; }

TEST_F(SoundCutTest, LossyOutputsKeepTheLengthTheSilencesAndTheSound) {
    // 48 kHz, which every lossy format takes; 200 ms of head blank and of tail blank.
    constexpr uint32_t nRate = 48000;
    const SCutTimes times = {250, 1500, 200, 150, 300, 200};
    WriteBytes(dir / "src.wav", ToneWav(2, nRate, 16, false, 2 * nRate));
    ASSERT_EQ(Cut(dir / "src.wav", dir / "wav.wav", times), 0);
    const SDecoded wav = DecodeSound(dir / "wav.wav");
    const size_t nHead = 2 * 200 * nRate / 1000;  // samples of the head blank, and of the tail blank
    const size_t nAll = wav.samples.size();
    for (const SLossy& f : kLossy) {
        SCOPED_TRACE(f.pszName);
        const std::string strOut = dir / (std::string("out.") + f.pszName);
        ASSERT_EQ(Cut(dir / "src.wav", strOut, times, {f.pszName}), 0) << clip.GetErrorText();
        const SDecoded got = DecodeSound(strOut);
        EXPECT_EQ(got.nFormat, f.nFormat);
        // The decoders take the encoders' delay and padding off: the length is exact.
        ASSERT_EQ(got.samples.size(), nAll);
        // A codec spreads each edge over its frame: the blanks are silent
        // but for their last (head) or first (tail) 20 ms, where the fades
        // begin and end at a whisper anyway.
        const size_t nSpread = 2 * 20 * nRate / 1000;
        EXPECT_LT(Loudest(got.samples, 0, nHead - nSpread), 1e-3);
        EXPECT_LT(Loudest(got.samples, nAll - nHead + nSpread, nAll), 1e-3);
        EXPECT_GT(Correlation(got.samples, wav.samples, 0, nAll), 0.98);
        // Another program reads the same length, give or take the codec's
        // delay and padding it counts in (two MP3 frames of 24 ms at most).
        if (HaveFfprobe()) {
            EXPECT_NEAR(ProbedSeconds(strOut), 1.5, 0.05);
        }
        // The lossy file as a source: cut again into its own format.
        ASSERT_EQ(Cut(strOut, dir / (std::string("again.") + f.pszName), {0, 1000, 0, 0, 0, 0}), 0)
            << clip.GetErrorText();
        const SDecoded again = DecodeSound(dir / (std::string("again.") + f.pszName));
        EXPECT_EQ(again.nFormat, f.nFormat);
        EXPECT_EQ(again.Frames(), nRate);
    }
}

TEST_F(SoundCutTest, DamagedSourcesAndRefusedOutputsAreNamedAndLeaveNothing) {
    MakeSources(kLossless[0], 2);
    const Bytes flac = ReadBytes(m_strSound);
    WriteBytes(dir / "src.wav", ToneWav(2, 48000, 16, false, 96000));
    ASSERT_TRUE(ConvertSound(dir / "src.wav", dir / "src.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS));
    const Bytes ogg = ReadBytes(dir / "src.ogg");
    Bytes flipped = flac;
    for (size_t i = flac.size() / 2; i < flac.size() / 2 + 16; ++i)
        flipped[i] ^= 0x5A;
    const struct {
        const char* pszCase;
        Bytes bytes;
        const char* pszExt;
        EClipError eError;
    } kCases[] = {
        {"FLAC cut off halfway", Bytes(flac.begin(), flac.begin() + flac.size() / 2), "flac", EClipError::SoundDamaged},
        {"FLAC header only", Bytes(flac.begin(), flac.begin() + 100), "flac", EClipError::SoundRefused},
        {"FLAC with broken frames", flipped, "flac", EClipError::SoundDamaged},
        {"Ogg cut off halfway", Bytes(ogg.begin(), ogg.begin() + ogg.size() / 2), "ogg", EClipError::SoundDamaged},
        {"FLAC cut off in its header", Bytes(flac.begin(), flac.begin() + 20), "flac", EClipError::SoundRefused},
        {"no sound at all", Bytes(4000, 'x'), "flac", EClipError::NotWave},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszCase);
        const std::string strSrc = dir / (std::string("bad.") + c.pszExt);
        WriteBytes(strSrc, c.bytes);
        const std::string strOut = dir / (std::string("out.") + c.pszExt);
        EXPECT_EQ(Cut(strSrc, strOut, {0, 1400, 0, 0, 0, 0}), 1);
        EXPECT_EQ(clip.GetError(), c.eError);
        EXPECT_EQ(clip.GetErrorText().rfind(ClipErrorText(c.eError), 0), 0u) << clip.GetErrorText();
        EXPECT_FALSE(FileExists(strOut));
    }
    // Opus takes 48 kHz and a few other rates: the library's words say so.
    WriteBytes(dir / "src.wav", ToneWav(1, 44100, 16, false, 44100));
    ASSERT_TRUE(ConvertSound(dir / "src.wav", m_strSound, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    EXPECT_EQ(Cut(m_strSound, dir / "out.opus", kTimes[0], {"opus"}), 1);
    EXPECT_EQ(clip.GetError(), EClipError::SoundWrite);
    EXPECT_NE(clip.GetErrorText().find("Opus"), std::string::npos) << clip.GetErrorText();
    EXPECT_FALSE(FileExists(dir / "out.opus"));
}

TEST(SourceFormatName, GoesByTheContent) {
    CTempDir dir;
    WriteBytes(dir / "a.flac", ToneWav(1, 8000, 16, false, 800));  // a WAV file, whatever its name
    EXPECT_EQ(SourceFormatName(CSourcePath(dir / "a.flac")), "wav");
    ASSERT_TRUE(ConvertSound(dir / "a.flac", dir / "b.wav", SF_FORMAT_AIFF | SF_FORMAT_PCM_16));
    EXPECT_EQ(SourceFormatName(CSourcePath(dir / "b.wav")), "aiff");
    EXPECT_EQ(SourceFormatName(CSourcePath(dir / "missing.flac")), "wav");
}

}  // namespace
