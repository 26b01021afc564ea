// SPDX-License-Identifier: MIT
// Speed of the envelope on one transfer block per zone, and of whole cuts of a
// generated 16-bit stereo source: read, shape and write, bytes per second.

#include "bench/BenchWav.h"
#include "engine/Envelope.h"
#include "engine/ProgressTarget.h"
#include "engine/WaveClipper.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kBytesPerSec = kRate * 4;
constexpr int kBlock = 1024;
constexpr uint32_t kLongestTime = UINT32_MAX;  // ms: a zone no benchmark walks to its end

SWaveFormat Stereo16() {
    SWaveFormat fmt;
    fmt.rec.wFormatTag = kWaveFormatPcm;
    fmt.rec.nChannels = 2;
    fmt.rec.nSamplesPerSec = kRate;
    fmt.rec.nAvgBytesPerSec = kBytesPerSec;
    fmt.rec.nBlockAlign = 4;
    fmt.rec.wBitsPerSample = 16;
    fmt.type = ESampleType::Pcm16;
    return fmt;
}

std::vector<uint8_t> NoiseBytes(size_t n) {
    std::mt19937 rng(12345);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(rng());
    return bytes;
}

// ---------------------------------------------------------------- envelope

enum EZoneArg { kMiddle, kFadeIn, kFadeOut, kBlank };

// Times whose window is one zone from its first byte, so that every block the
// benchmark walks lies in that zone.
SCutTimes OneZone(EZoneArg zone) {
    const uint32_t L = kLongestTime;
    switch (zone) {
    case kFadeIn: return {0, L, 0, L, 0, 0};
    case kFadeOut: return {0, L, 0, 0, L, 0};
    case kBlank: return {0, L, L, 0, 0, 0};
    case kMiddle: break;
    }
    return {0, L, 0, 0, 0, 0};
}

void BM_Envelope(benchmark::State& state, EZoneArg zone) {
    const SWaveFormat fmt = Stereo16();
    CEnvelope envelope(MakeClipPlan(OneZone(zone), fmt.rec), fmt);
    const std::vector<uint8_t> source = NoiseBytes(kBlock);
    std::vector<uint8_t> block = source;
    for (auto _ : state) {
        int nFirst = 0;
        benchmark::DoNotOptimize(envelope.Apply(block.data(), kBlock, nFirst));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlock);
}
BENCHMARK_CAPTURE(BM_Envelope, middle, kMiddle);
BENCHMARK_CAPTURE(BM_Envelope, fade_in, kFadeIn);
BENCHMARK_CAPTURE(BM_Envelope, fade_out, kFadeOut);
BENCHMARK_CAPTURE(BM_Envelope, blank, kBlank);

// ---------------------------------------------------------------- whole cuts

void WriteStereo16(const std::string& strPath, uint32_t nSeconds) {
    const uint32_t nData = nSeconds * kBytesPerSec;
    std::ofstream out(strPath, std::ios::binary);
    WritePcmHeader(out, 2, kRate, 16, nData);
    const std::vector<uint8_t> second = NoiseBytes(kBytesPerSec);
    for (uint32_t i = 0; i < nSeconds; ++i)
        out.write(reinterpret_cast<const char*>(second.data()), kBytesPerSec);
}

// Counts the repaints, as the window would make them.
class CCountingTarget : public CProgressTarget {
public:
    void UpdateProgress() override { ++m_nUpdates; }
    int64_t m_nUpdates = 0;
};

// 60 s of source; the cut takes 40 s of it from 10 s on.
void BM_Cut(benchmark::State& state, SCutTimes t) {
    CBenchFolder folder;
    WriteStereo16(folder.Path("src.wav"), 60);
    CCountingTarget target;
    CWaveClipper clip(&target);
    clip.SetTimes(t);
    for (auto _ : state) {
        if (clip.Cut(folder.Path("src.wav"), folder.Path("out.wav")) != 0) {
            state.SkipWithError(clip.GetErrorText().c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (t.dwLength / 1000) * kBytesPerSec);
    state.counters["repaints"] = benchmark::Counter(static_cast<double>(target.m_nUpdates),
                                                    benchmark::Counter::kAvgIterations);
}
// Times: from, length, head blank, fade-in, fade-out, tail blank.
BENCHMARK_CAPTURE(BM_Cut, shaped, SCutTimes{10000, 40000, 1000, 2000, 4000, 1000})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cut, plain, SCutTimes{10000, 40000, 0, 0, 0, 0})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
