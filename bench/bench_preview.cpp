// SPDX-License-Identifier: MIT
// Speed of the preview's summary: an hour of 24-bit 6-channel audio at
// 24000 Hz (1.56 GB, in /dev/shm where there is one) read into the columns of
// the preview's picture. The peak resident set is printed too: it grows with
// the columns, not with the file. Then an hour of 16-bit stereo FLAC at
// 44100 Hz, decoded by a thread on each core, each taking the next of the
// file's parts; the load of the machine is printed beside it, since
// others' work slows it.

#include "bench/BenchWav.h"
#include "preview/WaveSummary.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kRate = 24000;
constexpr uint16_t kChannels = 6;
constexpr uint16_t kFrameBytes = kChannels * 3;
constexpr uint32_t kSeconds = 3600;

// The hour, written once for every run of the benchmark; removed at the end.
class CHourFile {
public:
    CHourFile() {
        m_strPath = m_folder.Path("src.wav");
        const uint32_t nSecondBytes = kRate * kFrameBytes;
        const uint32_t nData = kSeconds * nSecondBytes;
        std::ofstream out(m_strPath, std::ios::binary);
        WritePcmHeader(out, kChannels, kRate, 24, nData);
        std::mt19937 rng(12345);
        std::vector<char> second(nSecondBytes);
        for (char& b : second)
            b = static_cast<char>(rng());
        for (uint32_t i = 0; i < kSeconds; ++i)
            out.write(second.data(), static_cast<std::streamsize>(second.size()));
        if (!out)
            throw std::runtime_error("cannot write " + m_strPath);
    }
    const std::string& Path() const { return m_strPath; }
    uint64_t Bytes() const { return uint64_t{kSeconds} * kRate * kFrameBytes; }

private:
    CBenchFolder m_folder;
    std::string m_strPath;
};

const CHourFile& HourFile() {
    static const CHourFile file;
    return file;
}

double PeakResidentMb() {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_maxrss) / 1024;  // kB
}

void BM_SummarizeHour(benchmark::State& state) {
    const CHourFile& file = HourFile();
    const std::atomic<bool> bCancel{false};
    const int nColumns = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const SSummaryResult r = SummarizeWave(file.Path(), nColumns, bCancel);
        if (r.eEnd != ESummaryEnd::Done) {
            state.SkipWithError("the summary failed");
            break;
        }
        benchmark::DoNotOptimize(r.summary->peaks.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Bytes()));
    state.counters["peak_rss_MB"] = PeakResidentMb();
}
BENCHMARK(BM_SummarizeHour)->Arg(720)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

constexpr uint32_t kFlacRate = 44100;

// The FLAC hour: tones and a little noise, which FLAC packs to about half,
// as it does music.
class CFlacHourFile {
public:
    CFlacHourFile() {
        m_strPath = m_folder.Path("src.flac");
        SF_INFO info{};
        info.channels = 2;
        info.samplerate = kFlacRate;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* pFile = sf_open(m_strPath.c_str(), SFM_WRITE, &info);
        if (!pFile)
            throw std::runtime_error("cannot write " + m_strPath + ": " + sf_strerror(nullptr));
        std::mt19937 rng(12345);
        std::vector<short> second(2 * kFlacRate);
        for (uint32_t s = 0; s < kSeconds; ++s) {
            for (uint32_t f = 0; f < kFlacRate; ++f) {
                const double t = (static_cast<double>(s) * kFlacRate + f) / kFlacRate;
                const double v = 8000 * std::sin(2 * M_PI * 220 * t) + 3000 * std::sin(2 * M_PI * (330 + s % 7) * t);
                second[2 * f] = static_cast<short>(v + static_cast<int>(rng() % 512) - 256);
                second[2 * f + 1] = static_cast<short>(0.7 * v + static_cast<int>(rng() % 512) - 256);
            }
            sf_writef_short(pFile, second.data(), kFlacRate);
        }
        if (sf_close(pFile) != 0)
            throw std::runtime_error("cannot write " + m_strPath);
    }
    ~CFlacHourFile() { std::remove(m_strPath.c_str()); }
    const std::string& Path() const { return m_strPath; }
    uint64_t DecodedBytes() const { return uint64_t{kSeconds} * kFlacRate * 4; }

private:
    CBenchFolder m_folder;
    std::string m_strPath;
};

void BM_SummarizeFlacHour(benchmark::State& state) {
    static const CFlacHourFile file;
    const std::atomic<bool> bCancel{false};
    double load[1] = {0};
    for (auto _ : state) {
        const SSummaryResult r = SummarizeWave(file.Path(), static_cast<int>(state.range(0)), bCancel);
        if (r.eEnd != ESummaryEnd::Done) {
            state.SkipWithError("the summary failed");
            break;
        }
        benchmark::DoNotOptimize(r.summary->peaks.data());
    }
    getloadavg(load, 1);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.DecodedBytes()));
    state.counters["load_1min"] = load[0];
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_SummarizeFlacHour)->Arg(720)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
