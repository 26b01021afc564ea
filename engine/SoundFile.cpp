// SPDX-License-Identifier: MIT
#include "engine/SoundFile.h"

#include "engine/SoundLibrary.h"
#include "paths/SoundFormats.h"
#include "platform/LittleEndian.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <type_traits>
#include <unistd.h>

namespace {

// A format as the library knows it: its major format, and the subtype the
// format's row fixes (0: the one the samples need).
struct SLibraryFormat {
    const char* pszName;
    int nMajor;
    int nSubtype;
};
// Formats the library reads beyond the table of sound formats: a source in
// one is cut into its own.
const SLibraryFormat kOtherFormats[] = {
    {"au", SF_FORMAT_AU, 0},       {"nist", SF_FORMAT_NIST, 0}, {"voc", SF_FORMAT_VOC, 0},
    {"iff", SF_FORMAT_SVX, 0},     {"paf", SF_FORMAT_PAF, 0},   {"sf", SF_FORMAT_IRCAM, 0},
    {"mat4", SF_FORMAT_MAT4, 0},   {"mat5", SF_FORMAT_MAT5, 0}, {"pvf", SF_FORMAT_PVF, 0},
    {"xi", SF_FORMAT_XI, 0},       {"htk", SF_FORMAT_HTK, 0},   {"sds", SF_FORMAT_SDS, 0},
    {"avr", SF_FORMAT_AVR, 0},     {"wve", SF_FORMAT_WVE, 0},   {"sd2", SF_FORMAT_SD2, 0},
    {"mpc2k", SF_FORMAT_MPC2K, 0},
};

std::optional<SLibraryFormat> FindByName(const std::string& strName) {
    if (const SSoundFormat* pRow = SoundFormatNamed(strName))
        return SLibraryFormat{pRow->pszName, pRow->nSfMajor, pRow->nSfSubtype};
    for (const auto& f : kOtherFormats)
        if (strName == f.pszName)
            return f;
    return std::nullopt;
}

// The name of the row whose codec is the file's, else of the first row of
// its container (an MPEG layer II source is cut into MP3).
std::string NameOfLibraryFormat(int nFormat) {
    const int nMajor = nFormat & SF_FORMAT_TYPEMASK;
    const int nSubtype = nFormat & SF_FORMAT_SUBMASK;
    for (const SSoundFormat& row : SoundFormats())
        if (row.nSfMajor == nMajor && row.nSfSubtype == nSubtype)
            return row.pszName;
    for (const SSoundFormat& row : SoundFormats())
        if (row.nSfMajor == nMajor)
            return row.pszName;
    for (const auto& f : kOtherFormats)
        if (f.nMajor == nMajor)
            return f.pszName;
    return "wav";
}

// The sample bytes a subtype decodes to: its own width where it has one,
// 16 bits for the compressed integer ones, float for the lossy ones.
ESampleType SampleTypeOfSubtype(int nSubtype) {
    switch (nSubtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_DPCM_8: return ESampleType::Pcm8;
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_DWVW_24:
    case SF_FORMAT_ALAC_20:
    case SF_FORMAT_ALAC_24: return ESampleType::Pcm24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ALAC_32: return ESampleType::Pcm32;
    case SF_FORMAT_FLOAT: return ESampleType::Float32;
    case SF_FORMAT_DOUBLE: return ESampleType::Float64;
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III: return ESampleType::Float32;
    default: return ESampleType::Pcm16;
    }
}

int SubtypeOfSamples(ESampleType type) {
    switch (type) {
    case ESampleType::Pcm8: return SF_FORMAT_PCM_S8;
    case ESampleType::Pcm24: return SF_FORMAT_PCM_24;
    case ESampleType::Pcm32: return SF_FORMAT_PCM_32;
    case ESampleType::Float32: return SF_FORMAT_FLOAT;
    case ESampleType::Float64: return SF_FORMAT_DOUBLE;
    default: return SF_FORMAT_PCM_16;
    }
}

WAVEFORMATEX RecordOf(ESampleType type, int nChannels, int nRate) {
    WAVEFORMATEX rec;
    const bool bFloat = type == ESampleType::Float32 || type == ESampleType::Float64;
    rec.wFormatTag = bFloat ? kWaveFormatIeeeFloat : kWaveFormatPcm;
    rec.nChannels = static_cast<uint16_t>(nChannels);
    rec.nSamplesPerSec = static_cast<uint32_t>(nRate);
    rec.wBitsPerSample = static_cast<uint16_t>(8 * SampleSize(type));
    rec.nBlockAlign = static_cast<uint16_t>(nChannels * SampleSize(type));
    rec.nAvgBytesPerSec = rec.nSamplesPerSec * rec.nBlockAlign;
    return rec;
}

const int kTagKinds[] = {SF_STR_TITLE,   SF_STR_COPYRIGHT, SF_STR_SOFTWARE, SF_STR_ARTIST,      SF_STR_COMMENT,
                         SF_STR_DATE,    SF_STR_ALBUM,     SF_STR_LICENSE,  SF_STR_TRACKNUMBER, SF_STR_GENRE};

// The samples of a frame buffer in the width the library's calls take.
template <typename T>
T* Scratch(std::vector<uint8_t>& buf, size_t nItems) {
    buf.resize(nItems * sizeof(T));
    return reinterpret_cast<T*>(buf.data());
}

// nFrames of samples of the file's own width, read by the call given into
// pDst: in place where the host's order is the file's, else through the
// scratch and stored in the file's order. The frames read, as the call says.
template <int kBytes, typename T, typename Read>
int64_t ReadInFileOrder(uint8_t* pDst, size_t nChannels, size_t nFrames, bool bInPlace,
                        std::vector<uint8_t>& scratch, Read read) {
    if (bInPlace)
        return read(reinterpret_cast<T*>(pDst));
    T* s = Scratch<T>(scratch, nFrames * nChannels);
    const int64_t nGot = read(s);
    for (size_t i = 0; i < static_cast<size_t>(std::max<int64_t>(nGot, 0)) * nChannels; ++i)
        StoreLe<kBytes>(pDst + kBytes * i, static_cast<std::make_unsigned_t<T>>(s[i]));
    return nGot;
}

}  // namespace

const std::vector<std::string>& OutputFormatNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const SSoundFormat& row : SoundFormats())
            v.emplace_back(row.pszName);
        return v;
    }();
    return names;
}

bool IsOutputFormatName(const std::string& strName) { return SoundFormatNamed(strName) != nullptr; }

bool IsRiffSource(const CSourcePath& source) {
    if (source.IsTooLong())
        return true;
    const int fd = ::open(source.Path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    char magic[4] = {};
    ssize_t n;
    do {
        n = ::pread(fd, magic, sizeof magic, 0);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n != static_cast<ssize_t>(sizeof magic))
        return true;
    // "RIFX", a RIFF form of big-endian numbers, is refused by that reader
    // as it always was.
    return std::memcmp(magic, "RIFF", 4) == 0 || std::memcmp(magic, "RF64", 4) == 0 ||
           std::memcmp(magic, "BW64", 4) == 0 || std::memcmp(magic, "RIFX", 4) == 0;
}

std::string SourceFormatName(const CSourcePath& source) {
    if (IsRiffSource(source))
        return "wav";
    CSoundReader reader;
    int nSystemError = 0;
    return reader.Open(source, nSystemError) == EClipError::None ? reader.FormatName() : "wav";
}

// ---- the reader

namespace {

// The read-ahead's pieces: large enough that handing one over costs nothing
// beside its decoding, few enough that a cut's memory stays small.
constexpr size_t kAheadChunkBytes = 256 * 1024;
// A piece's whole frames, at least one.
uint64_t FramesPerPiece(size_t nPieceBytes, size_t nFrameBytes) { return std::max<size_t>(1, nPieceBytes / nFrameBytes); }
constexpr size_t kAheadDepth = 4;
// The decoder asks for a few kilobytes at a time; the file is read in
// windows of this size.
constexpr size_t kReadWindow = 128 * 1024;

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kHostIsLittleEndian = true;
#else
constexpr bool kHostIsLittleEndian = false;
#endif

// Decoded frames on their way from the read-ahead's thread.
struct SAheadChunk {
    std::vector<uint8_t> bytes;
    uint64_t nFrames = 0;
    uint64_t nTaken = 0;
    bool bFailed = false;  // the decode ended here, with strReason
    std::string strReason;
};

// Runs fn on a new thread that takes no signals: the interruption's handler
// keeps to a hold of the thread it runs on, so it has to run on the cut's.
template <typename F>
std::thread ThreadWithoutSignals(F fn) {
    sigset_t all, saved;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &saved);
    std::thread t(std::move(fn));
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    return t;
}

}  // namespace

// The library reads the file through these, on a descriptor that stays
// ours: it closes one given to sf_open_fd when it cannot open the file,
// whatever it was told, and so another thread's file of the same number.
struct CSoundReader::SImpl {
    int fd = -1;
    sf_count_t nPos = 0;
    // The file's bytes [nWindowPos, nWindowPos + nWindow).
    std::vector<uint8_t> window;
    sf_count_t nWindowPos = 0;
    size_t nWindow = 0;
    SNDFILE* pFile = nullptr;
    SF_INFO info{};
    std::vector<uint8_t> scratch;
    uint64_t nLibraryFrame = 0;  // where the library's next decode begins

    // The read-ahead: while bRunning, its thread alone uses the library's
    // file, decoding from nLibraryFrame up to nAheadEnd into ready.
    uint64_t nAheadEnd = 0;
    bool bRunning = false;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<SAheadChunk> ready;
    std::vector<std::vector<uint8_t>> spare;
    bool bStop = false;
    bool bDone = false;

    void Stop() {
        if (!bRunning)
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            bStop = true;
        }
        changed.notify_all();
        thread.join();
        bRunning = false;
        bStop = bDone = false;
        for (SAheadChunk& c : ready)
            spare.push_back(std::move(c.bytes));
        ready.clear();
    }

    ~SImpl() {
        Stop();
        if (pFile)
            sf_close(pFile);
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

using SReaderImpl = CSoundReader::SImpl;
SReaderImpl& ReaderOf(void* p) { return *static_cast<SReaderImpl*>(p); }

sf_count_t ReaderLength(void* p) {
    struct stat st {};
    return ::fstat(ReaderOf(p).fd, &st) == 0 ? static_cast<sf_count_t>(st.st_size) : -1;
}

sf_count_t ReaderSeek(sf_count_t nOffset, int nWhence, void* p) {
    SReaderImpl& r = ReaderOf(p);
    const sf_count_t nBase = nWhence == SEEK_CUR ? r.nPos : nWhence == SEEK_END ? ReaderLength(p) : 0;
    if (nBase < 0 || nBase + nOffset < 0)
        return -1;
    r.nPos = nBase + nOffset;
    return r.nPos;
}

// Reads at nPos, from the window where it holds the bytes.
sf_count_t ReaderRead(void* pDst, sf_count_t n, void* p) {
    SReaderImpl& r = ReaderOf(p);
    auto* pOut = static_cast<uint8_t*>(pDst);
    sf_count_t nDone = 0;
    while (nDone < n) {
        const sf_count_t nAt = r.nPos + nDone;
        if (nAt >= r.nWindowPos && nAt < r.nWindowPos + static_cast<sf_count_t>(r.nWindow)) {
            const auto nOff = static_cast<size_t>(nAt - r.nWindowPos);
            const size_t nTake = std::min(r.nWindow - nOff, static_cast<size_t>(n - nDone));
            std::memcpy(pOut + nDone, r.window.data() + nOff, nTake);
            nDone += static_cast<sf_count_t>(nTake);
            continue;
        }
        // A read as large as the window goes straight to its place.
        const bool bDirect = n - nDone >= static_cast<sf_count_t>(kReadWindow);
        if (!bDirect)
            r.window.resize(kReadWindow);
        uint8_t* pInto = bDirect ? pOut + nDone : r.window.data();
        const size_t nAsk = bDirect ? static_cast<size_t>(n - nDone) : kReadWindow;
        ssize_t k;
        do {
            k = ::pread(r.fd, pInto, nAsk, static_cast<off_t>(nAt));
        } while (k < 0 && errno == EINTR);
        if (k <= 0)
            break;
        if (bDirect) {
            nDone += k;
        } else {
            r.nWindowPos = nAt;
            r.nWindow = static_cast<size_t>(k);
        }
    }
    r.nPos += nDone;
    return nDone;
}

sf_count_t ReaderWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t ReaderTell(void* p) { return ReaderOf(p).nPos; }

}  // namespace

CSoundReader::CSoundReader() = default;

// The read-ahead's thread uses this reader's format: it ends first.
CSoundReader::~CSoundReader() { Close(); }

void CSoundReader::Close() {
    // The read-ahead's thread goes first: it decodes through m_p, which
    // reset empties before it deletes.
    if (m_p)
        m_p->Stop();
    m_p.reset();
}

bool CSoundReader::Failed(const std::string& strReason) {
    m_strReason = strReason;
    return false;
}

EClipError CSoundReader::Open(const CSourcePath& source, int& nSystemError) {
    Close();
    nSystemError = 0;
    m_strReason.clear();
    if (source.IsTooLong())
        return EClipError::PathTooLong;
    const int fd = ::open(source.Path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        nSystemError = errno;
        return EClipError::Open;
    }
    auto p = std::make_unique<SImpl>();
    p->fd = fd;
    SF_VIRTUAL_IO io{ReaderLength, ReaderSeek, ReaderRead, ReaderWrite, ReaderTell};
    p->pFile = sf_open_virtual(&io, SFM_READ, &p->info, p.get());
    if (!p->pFile) {
        const int nError = sf_error(nullptr);
        m_strReason = sf_strerror(nullptr);
        if (nError != SF_ERR_UNRECOGNISED_FORMAT)
            return EClipError::SoundRefused;
        // No sound file at all: said as the WAV reader says it.
        m_strReason.clear();
        return EClipError::NotWave;
    }
    const ESampleType type = SampleTypeOfSubtype(p->info.format & SF_FORMAT_SUBMASK);
    if (p->info.channels <= 0 || p->info.channels > UINT16_MAX / 8 || p->info.samplerate <= 0 ||
        static_cast<uint64_t>(p->info.samplerate) * static_cast<uint64_t>(p->info.channels) * 8 > UINT32_MAX)
        return EClipError::Unsupported;
    // The frame count is what the cut's sizes and its check for a damaged
    // file go by: a file that does not give one (an Ogg stream cut short
    // before its last page) is taken as damaged.
    if (p->info.frames < 0 || p->info.frames == SF_COUNT_MAX) {
        m_strReason.clear();
        return EClipError::SoundDamaged;
    }
    m_fmt.type = type;
    m_fmt.rec = RecordOf(type, p->info.channels, p->info.samplerate);
    m_strFormatName = NameOfLibraryFormat(p->info.format);
    m_nFrames = static_cast<uint64_t>(p->info.frames);
    m_nPos = 0;
    m_tags.clear();
    for (int nKind : kTagKinds) {
        if (const char* psz = sf_get_string(p->pFile, nKind); psz && *psz)
            m_tags.emplace_back(nKind, psz);
    }
    // Integers read as integers keep their values; floats read as floats too.
    sf_command(p->pFile, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    m_p = std::move(p);
    return EClipError::None;
}

int CSoundReader::LibraryFormat() const { return m_p ? m_p->info.format : 0; }

bool CSoundReader::Seekable() const { return m_p && m_p->info.seekable; }

bool CSoundReader::Seek(uint64_t nFrame) {
    if (!m_p || nFrame > m_nFrames)
        return Failed({});
    m_p->Stop();
    if (sf_seek(m_p->pFile, static_cast<sf_count_t>(nFrame), SEEK_SET) < 0)
        return Failed(sf_strerror(m_p->pFile));
    m_p->nLibraryFrame = m_nPos = nFrame;
    return true;
}

void CSoundReader::ReadAhead(uint64_t nEndFrame) {
    if (!m_p)
        return;
    m_p->Stop();
    m_p->nAheadEnd = std::min(nEndFrame, m_nFrames);
}

int64_t CSoundReader::Decode(uint8_t* pDst, uint64_t nFrames, std::string& strReason) {
    SNDFILE* f = m_p->pFile;
    const auto nCount = static_cast<sf_count_t>(nFrames);
    const auto nChannels = static_cast<size_t>(m_p->info.channels);
    const size_t nItems = static_cast<size_t>(nFrames) * nChannels;
    // The library's samples are the bytes a WAV file holds where the host's
    // order is theirs, and go straight to their place.
    const auto bInPlace = [pDst](size_t nAlign) {
        return kHostIsLittleEndian && reinterpret_cast<uintptr_t>(pDst) % nAlign == 0;
    };
    sf_count_t nGot = 0;
    switch (m_fmt.type) {
    case ESampleType::Pcm8: {
        short* s = Scratch<short>(m_p->scratch, nItems);
        nGot = sf_readf_short(f, s, nCount);
        for (size_t i = 0; i < static_cast<size_t>(nGot) * m_p->info.channels; ++i)
            pDst[i] = static_cast<uint8_t>((s[i] >> 8) + 128);  // as a WAV file holds 8 bits
        break;
    }
    case ESampleType::Pcm16:
        nGot = ReadInFileOrder<2, short>(pDst, nChannels, static_cast<size_t>(nFrames), bInPlace(alignof(short)), m_p->scratch,
                                         [&](short* p) { return sf_readf_short(f, p, nCount); });
        break;
    case ESampleType::Pcm24: {
        int* s = Scratch<int>(m_p->scratch, nItems);
        nGot = sf_readf_int(f, s, nCount);
        for (size_t i = 0; i < static_cast<size_t>(nGot) * m_p->info.channels; ++i)
            StoreLe<3>(pDst + 3 * i, static_cast<uint32_t>(s[i] >> 8));
        break;
    }
    case ESampleType::Pcm32:
        nGot = ReadInFileOrder<4, int>(pDst, nChannels, static_cast<size_t>(nFrames), bInPlace(alignof(int)), m_p->scratch,
                                       [&](int* p) { return sf_readf_int(f, p, nCount); });
        break;
    case ESampleType::Float32:
        nGot = sf_readf_float(f, Scratch<float>(m_p->scratch, nItems), nCount);
        std::memcpy(pDst, m_p->scratch.data(), static_cast<size_t>(std::max<sf_count_t>(nGot, 0)) * m_fmt.rec.nBlockAlign);
        break;
    case ESampleType::Float64:
        nGot = sf_readf_double(f, Scratch<double>(m_p->scratch, nItems), nCount);
        std::memcpy(pDst, m_p->scratch.data(), static_cast<size_t>(std::max<sf_count_t>(nGot, 0)) * m_fmt.rec.nBlockAlign);
        break;
    default: return -1;
    }
    if (nGot > 0)
        m_p->nLibraryFrame += static_cast<uint64_t>(nGot);
    // Each read comes up with all it was asked for within the frame count;
    // fewer, and the file ends (or breaks off) before the length it gives.
    if (nGot != nCount) {
        strReason = sf_error(f) != SF_ERR_NO_ERROR ? sf_strerror(f) : std::string();
        return -1;
    }
    return static_cast<int64_t>(nFrames);
}

void CSoundReader::StartAhead() {
    SImpl& s = *m_p;
    const uint64_t nChunkFrames = FramesPerPiece(kAheadChunkBytes, m_fmt.rec.nBlockAlign);
    s.bRunning = true;
    s.thread = ThreadWithoutSignals([this, &s, nChunkFrames] {
        for (;;) {
            std::vector<uint8_t> bytes;
            {
                std::unique_lock<std::mutex> lock(s.mutex);
                s.changed.wait(lock, [&s] { return s.bStop || s.ready.size() < kAheadDepth; });
                if (s.bStop)
                    break;
                if (!s.spare.empty()) {
                    bytes = std::move(s.spare.back());
                    s.spare.pop_back();
                }
            }
            const uint64_t nFrames = std::min(nChunkFrames, s.nAheadEnd - s.nLibraryFrame);
            if (nFrames == 0)
                break;
            SAheadChunk chunk;
            bytes.resize(static_cast<size_t>(nFrames) * m_fmt.rec.nBlockAlign);
            chunk.bytes = std::move(bytes);
            chunk.nFrames = nFrames;
            chunk.bFailed = Decode(chunk.bytes.data(), nFrames, chunk.strReason) < 0;
            const bool bFailed = chunk.bFailed;
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                s.ready.push_back(std::move(chunk));
            }
            s.changed.notify_all();
            if (bFailed)
                break;
        }
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.bDone = true;
        }
        s.changed.notify_all();
    });
}

int64_t CSoundReader::TakeAhead(uint8_t* pDst, uint64_t nFrames) {
    SImpl& s = *m_p;
    const size_t nFrameBytes = m_fmt.rec.nBlockAlign;
    uint64_t nDone = 0;
    while (nDone < nFrames) {
        std::unique_lock<std::mutex> lock(s.mutex);
        s.changed.wait(lock, [&s] { return !s.ready.empty() || s.bDone; });
        if (s.ready.empty()) {
            // The run reached its end: the rest is decoded as it is asked for.
            lock.unlock();
            s.Stop();
            break;
        }
        // The thread only adds behind it: the front stays put while it is read.
        SAheadChunk& c = s.ready.front();
        lock.unlock();
        if (c.bFailed) {
            Failed(c.strReason);
            return -1;
        }
        const uint64_t nTake = std::min(nFrames - nDone, c.nFrames - c.nTaken);
        std::memcpy(pDst + nDone * nFrameBytes, c.bytes.data() + c.nTaken * nFrameBytes,
                    static_cast<size_t>(nTake) * nFrameBytes);
        c.nTaken += nTake;
        nDone += nTake;
        if (c.nTaken == c.nFrames) {
            lock.lock();
            s.spare.push_back(std::move(c.bytes));
            s.ready.pop_front();
            lock.unlock();
            s.changed.notify_all();
        }
    }
    return static_cast<int64_t>(nDone);
}

int64_t CSoundReader::ReadFrames(uint8_t* pDst, uint64_t nFrames) {
    if (!m_p)
        return -1;
    nFrames = std::min(nFrames, m_nFrames - std::min(m_nPos, m_nFrames));
    if (nFrames == 0)
        return 0;
    SImpl& s = *m_p;
    // A run ahead is worth its thread only over more than a few pieces.
    const uint64_t nChunkFrames = FramesPerPiece(kAheadChunkBytes, m_fmt.rec.nBlockAlign);
    if (!s.bRunning && s.nAheadEnd > m_nPos && s.nAheadEnd - m_nPos > 2 * nChunkFrames &&
        s.nLibraryFrame == m_nPos)
        StartAhead();
    uint64_t nDone = 0;
    if (s.bRunning) {
        const int64_t n = TakeAhead(pDst, nFrames);
        if (n < 0)
            return -1;
        nDone = static_cast<uint64_t>(n);
    }
    if (nDone < nFrames) {
        if (s.nLibraryFrame != m_nPos + nDone &&
            sf_seek(s.pFile, static_cast<sf_count_t>(m_nPos + nDone), SEEK_SET) < 0) {
            Failed(sf_strerror(s.pFile));
            return -1;
        }
        s.nLibraryFrame = m_nPos + nDone;
        std::string strReason;
        if (Decode(pDst + nDone * m_fmt.rec.nBlockAlign, nFrames - nDone, strReason) < 0) {
            Failed(strReason);
            return -1;
        }
    }
    m_nPos += nFrames;
    return static_cast<int64_t>(nFrames);
}

bool CSoundReader::DecodedIntact() {
    if (!m_p)
        return true;
    m_p->Stop();
    // A decoder that met a broken frame says so in the file's log and goes
    // on; a cut from it would hold what the decoder made up.
    char szLog[4096] = {};
    sf_command(m_p->pFile, SFC_GET_LOG_INFO, szLog, sizeof szLog - 1);
    const char* psz = std::strstr(szLog, "ERROR : ");
    if (!psz)
        return true;
    const char* pszEnd = std::strchr(psz, '\n');
    return Failed(std::string(psz + 8, pszEnd ? pszEnd : psz + std::strlen(psz)));
}

// ---- the reader as a cut's input

CSoundSampleInput::CSoundSampleInput(CSoundReader& in)
    : m_in(in), m_nFrameBytes(in.Format().rec.nBlockAlign), m_nBytes(in.Frames() * m_nFrameBytes) {}

void CSoundSampleInput::ReadsUpTo(uint64_t nEnd) {
    m_in.ReadAhead((std::min(nEnd, m_nBytes) + m_nFrameBytes - 1) / m_nFrameBytes);
}

bool CSoundSampleInput::Seek(uint64_t nPos) {
    if (nPos > m_nBytes)
        return false;
    m_nPos = nPos;
    return true;
}

int64_t CSoundSampleInput::ReadView(uint8_t*& pData, size_t n) {
    // Frames are decoded a good many at a time, and the buffer starts at a
    // frame: a view may begin or end inside one.
    constexpr uint64_t kReadAhead = 64 * 1024;
    const uint64_t nWant = std::min<uint64_t>(n, Remaining());
    if (m_nPos < m_nBufPos || m_nPos + nWant > m_nBufPos + m_nBuffered) {
        const uint64_t nStart = m_nPos / m_nFrameBytes * m_nFrameBytes;
        if (nStart >= m_nBufPos && nStart < m_nBufPos + m_nBuffered) {
            const size_t nKeep = static_cast<size_t>(m_nBufPos + m_nBuffered - nStart);
            std::memmove(m_buf.data(), m_buf.data() + (nStart - m_nBufPos), nKeep);
            m_nBuffered = nKeep;
        } else {
            if (m_in.Position() != nStart / m_nFrameBytes && !m_in.Seek(nStart / m_nFrameBytes))
                return -1;
            m_nBuffered = 0;
        }
        m_nBufPos = nStart;
        const uint64_t nNeed = std::max<uint64_t>(m_nPos + nWant - nStart, std::min(kReadAhead, m_nBytes - nStart));
        const uint64_t nFrames = (nNeed - std::min<uint64_t>(nNeed, m_nBuffered) + m_nFrameBytes - 1) / m_nFrameBytes;
        m_buf.resize(std::max<size_t>(m_buf.size(), m_nBuffered + nFrames * m_nFrameBytes));
        const int64_t nGot = m_in.ReadFrames(m_buf.data() + m_nBuffered, nFrames);
        if (nGot < 0)
            return -1;
        m_nBuffered += static_cast<size_t>(nGot) * m_nFrameBytes;
        if (m_nPos + nWant > m_nBufPos + m_nBuffered)
            return -1;
    }
    pData = m_buf.data() + (m_nPos - m_nBufPos);
    m_nPos += nWant;
    return static_cast<int64_t>(nWant);
}

// ---- the writer

struct CSoundWriter::SImpl {
    COutputFile file;
    sf_count_t nPos = 0;  // the library's place in the file
    SNDFILE* pFile = nullptr;
    SF_INFO info{};
    SWaveFormat samples;
    // What the library appends goes out in large writes: the FLAC encoder
    // hands over each frame of a few kilobytes on its own.
    std::vector<uint8_t> pending;  // the bytes after the file's end
    std::vector<uint8_t> scratch;
    // The lossy encoders are given floats: they work in floats anyway, and
    // the library's MP3 encoder garbles the second channel of integers.
    bool bFloatOnly = false;
    bool bAnyFrames = false;
    bool bCommitted = false;

    // The sample bytes given and not yet handed on, from a frame's start.
    std::vector<uint8_t> filling;
    // The encoder's thread: once it runs, it alone uses the library's file,
    // encoding the pieces of queue in turn. bFailed once it could not.
    std::thread thread;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<uint8_t>> queue;
    std::vector<std::vector<uint8_t>> spare;
    bool bNoMore = false;  // what is queued is all: the thread ends after it
    bool bStop = false;    // the thread ends now, whatever is queued
    bool bFailed = false;

    bool WritePending() {
        const bool bWritten = pending.empty() || file.Write(pending.data(), pending.size());
        pending.clear();
        return bWritten;
    }

    // Waits for the thread, after all that is queued (bAll) or at once.
    void EndEncoder(bool bAll) {
        if (!thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            (bAll ? bNoMore : bStop) = true;
        }
        changed.notify_all();
        thread.join();
    }

    ~SImpl() {
        EndEncoder(false);
        if (pFile)
            sf_close(pFile);
        if (!bCommitted)
            file.Discard();
    }
};

namespace {

// The library writes through these into the output file, which stays
// nameless until it is complete.
using SWriterImpl = CSoundWriter::SImpl;
SWriterImpl& Of(void* p) { return *static_cast<SWriterImpl*>(p); }

constexpr size_t kWriteBuffer = 256 * 1024;
// The pieces the encoder's thread is handed, as the reader's.
constexpr size_t kEncodePieceBytes = kAheadChunkBytes;
constexpr size_t kEncodeDepth = 4;
constexpr int kFlacLevel = 5;

sf_count_t VioLength(void* p) { return static_cast<sf_count_t>(Of(p).file.Size() + Of(p).pending.size()); }

sf_count_t VioSeek(sf_count_t nOffset, int nWhence, void* p) {
    SWriterImpl& w = Of(p);
    const sf_count_t nBase = nWhence == SEEK_CUR ? w.nPos : nWhence == SEEK_END ? VioLength(p) : 0;
    if (nBase + nOffset < 0)
        return -1;
    w.nPos = nBase + nOffset;
    return w.nPos;
}

sf_count_t VioRead(void* pDst, sf_count_t n, void* p) {
    SWriterImpl& w = Of(p);
    if (!w.WritePending())
        return 0;
    const auto nSize = static_cast<sf_count_t>(w.file.Size());
    n = std::max<sf_count_t>(0, std::min(n, nSize - w.nPos));
    sf_count_t nDone = 0;
    while (nDone < n) {
        const ssize_t k = ::pread(w.file.Fd(), static_cast<uint8_t*>(pDst) + nDone, static_cast<size_t>(n - nDone),
                                  static_cast<off_t>(w.nPos + nDone));
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            break;
        nDone += k;
    }
    w.nPos += nDone;
    return nDone;
}

sf_count_t VioWrite(const void* pSrc, sf_count_t n, void* p) {
    SWriterImpl& w = Of(p);
    const auto* pBytes = static_cast<const uint8_t*>(pSrc);
    if (w.nPos == VioLength(p) && static_cast<size_t>(n) < kWriteBuffer) {
        if (w.pending.size() + static_cast<size_t>(n) > kWriteBuffer && !w.WritePending())
            return 0;
        w.pending.insert(w.pending.end(), pBytes, pBytes + n);
        w.nPos += n;
        return n;
    }
    if (!w.WritePending())
        return 0;
    const auto nSize = static_cast<sf_count_t>(w.file.Size());
    if (w.nPos > nSize) {
        const std::vector<uint8_t> gap(static_cast<size_t>(w.nPos - nSize), 0);
        if (!w.file.Write(gap.data(), gap.size()))
            return 0;
    }
    const sf_count_t nOver = std::max<sf_count_t>(0, std::min(n, nSize - w.nPos));
    if (nOver > 0 && !w.file.WriteAt(static_cast<uint64_t>(w.nPos), pBytes, static_cast<size_t>(nOver)))
        return 0;
    if (n > nOver && !w.file.Write(pBytes + nOver, static_cast<size_t>(n - nOver)))
        return nOver;
    w.nPos += n;
    return n;
}

sf_count_t VioTell(void* p) { return Of(p).nPos; }

}  // namespace

CSoundWriter::CSoundWriter() = default;

CSoundWriter::~CSoundWriter() {
    // The thread may still be setting this writer's failure.
    if (m_p)
        m_p->EndEncoder(false);
}

bool CSoundWriter::LibraryFailed() {
    m_nError = m_p ? m_p->file.Error() : 0;
    m_strReason = m_p && m_p->pFile ? sf_strerror(m_p->pFile) : sf_strerror(nullptr);
    return false;
}

bool CSoundWriter::Create(const std::string& strDest, const SClipOutput& output, const SWaveFormat& samples,
                          uint32_t nSampleRate, const SSoundTags& tags) {
    m_p = std::make_unique<SImpl>();
    m_nError = 0;
    m_strReason.clear();
    const SLibraryFormat name = FindByName(output.strFormat).value_or(SLibraryFormat{"wav", SF_FORMAT_WAV, 0});
    const SLibraryFormat* pName = &name;
    if (!m_p->file.Create(strDest)) {
        m_nError = m_p->file.Error();
        return false;
    }
    m_p->samples = samples;
    SF_INFO& info = m_p->info;
    info.channels = samples.rec.nChannels;
    info.samplerate = static_cast<int>(nSampleRate);
    // The samples' own width where the format has it, else the widest it has.
    const int nOwn = pName->nSubtype ? pName->nSubtype : SubtypeOfSamples(samples.type);
    const int kFallbacks[] = {nOwn, samples.type == ESampleType::Pcm8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_24,
                              SF_FORMAT_PCM_16};
    for (int nSubtype : kFallbacks) {
        info.format = pName->nMajor | nSubtype;
        if (sf_format_check(&info))
            break;
    }
    SF_VIRTUAL_IO io{VioLength, VioSeek, VioRead, VioWrite, VioTell};
    m_p->pFile = sf_open_virtual(&io, SFM_WRITE, &info, m_p.get());
    if (!m_p->pFile)
        return LibraryFailed();
    // Floats beyond full scale clip, as a player would, instead of wrapping.
    sf_command(m_p->pFile, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (pName->nMajor == SF_FORMAT_FLAC) {
        // Level 5 of 0 to 8: the reference encoder's default, and FFmpeg's.
        // The levels above make files smaller by a fraction of a percent in
        // one and a half to three times the time.
        double dLevel = kFlacLevel / 8.0;
        sf_command(m_p->pFile, SFC_SET_COMPRESSION_LEVEL, &dLevel, sizeof dLevel);
    }
    if (pName->nSubtype != 0) {
        m_p->bFloatOnly = true;
        if (pName->nMajor == SF_FORMAT_MPEG) {
            int nMode = SF_BITRATE_MODE_VARIABLE;
            sf_command(m_p->pFile, SFC_SET_BITRATE_MODE, &nMode, sizeof nMode);
        }
        const int nQuality = output.nQuality < 0 ? kDefaultQuality : std::min(output.nQuality, 10);
        double dLevel = 1.0 - nQuality / 10.0;
        sf_command(m_p->pFile, SFC_SET_COMPRESSION_LEVEL, &dLevel, sizeof dLevel);
    }
    for (const auto& [nKind, strText] : tags)
        sf_set_string(m_p->pFile, nKind, strText.c_str());
    return true;
}

namespace {

// A sample of the WAV bytes at full scale ±1.
float FloatOf(const uint8_t* p, ESampleType type) {
    switch (type) {
    case ESampleType::Pcm8: return static_cast<float>(*p - 128) / 128.0f;
    case ESampleType::Pcm16: return static_cast<float>(static_cast<int16_t>(LoadLe<2>(p))) / 32768.0f;
    case ESampleType::Pcm24:
        return static_cast<float>(static_cast<int32_t>(LoadLe<3>(p) << 8) / 256) / 8388608.0f;
    case ESampleType::Pcm32: return static_cast<float>(static_cast<double>(static_cast<int32_t>(LoadLe<4>(p))) / 2147483648.0);
    case ESampleType::Float64: {
        double d;
        std::memcpy(&d, p, 8);
        return static_cast<float>(d);
    }
    default: {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    }
}

}  // namespace

bool CSoundWriter::WriteFrames(const uint8_t* p, uint64_t nFrames) {
    SNDFILE* f = m_p->pFile;
    m_p->bAnyFrames = true;
    const auto nCount = static_cast<sf_count_t>(nFrames);
    const size_t nItems = static_cast<size_t>(nFrames) * m_p->samples.rec.nChannels;
    std::vector<uint8_t>& buf = m_p->scratch;
    sf_count_t nDone = 0;
    if (m_p->bFloatOnly) {
        float* s = Scratch<float>(buf, nItems);
        const auto nSize = static_cast<size_t>(SampleSize(m_p->samples.type));
        for (size_t i = 0; i < nItems; ++i)
            s[i] = FloatOf(p + i * nSize, m_p->samples.type);
        nDone = sf_writef_float(f, s, nCount);
        return nDone == nCount || LibraryFailed();
    }
    switch (m_p->samples.type) {
    case ESampleType::Pcm8: {
        short* s = Scratch<short>(buf, nItems);
        for (size_t i = 0; i < nItems; ++i)
            s[i] = static_cast<short>((p[i] - 128) * 256);
        nDone = sf_writef_short(f, s, nCount);
        break;
    }
    case ESampleType::Pcm16: {
        if (kHostIsLittleEndian && reinterpret_cast<uintptr_t>(p) % alignof(short) == 0) {
            nDone = sf_writef_short(f, reinterpret_cast<const short*>(p), nCount);
            break;
        }
        short* s = Scratch<short>(buf, nItems);
        for (size_t i = 0; i < nItems; ++i)
            s[i] = static_cast<short>(LoadLe<2>(p + 2 * i));
        nDone = sf_writef_short(f, s, nCount);
        break;
    }
    case ESampleType::Pcm24: {
        int* s = Scratch<int>(buf, nItems);
        for (size_t i = 0; i < nItems; ++i)
            s[i] = static_cast<int>(LoadLe<3>(p + 3 * i) << 8);
        nDone = sf_writef_int(f, s, nCount);
        break;
    }
    case ESampleType::Pcm32: {
        int* s = Scratch<int>(buf, nItems);
        for (size_t i = 0; i < nItems; ++i)
            s[i] = static_cast<int>(LoadLe<4>(p + 4 * i));
        nDone = sf_writef_int(f, s, nCount);
        break;
    }
    case ESampleType::Float32:
        std::memcpy(Scratch<float>(buf, nItems), p, nItems * 4);
        nDone = sf_writef_float(f, reinterpret_cast<float*>(buf.data()), nCount);
        break;
    case ESampleType::Float64:
        std::memcpy(Scratch<double>(buf, nItems), p, nItems * 8);
        nDone = sf_writef_double(f, reinterpret_cast<double*>(buf.data()), nCount);
        break;
    default: return false;
    }
    return nDone == nCount || LibraryFailed();
}

void CSoundWriter::StartEncoder() {
    SImpl& w = *m_p;
    const size_t nFrame = w.samples.rec.nBlockAlign;
    w.thread = ThreadWithoutSignals([this, &w, nFrame] {
        for (;;) {
            std::vector<uint8_t> piece;
            {
                std::unique_lock<std::mutex> lock(w.mutex);
                w.changed.wait(lock, [&w] { return w.bStop || w.bNoMore || !w.queue.empty(); });
                if (w.bStop || w.queue.empty())
                    break;
                piece = std::move(w.queue.front());
                w.queue.pop_front();
            }
            w.changed.notify_all();
            const bool bWritten = WriteFrames(piece.data(), piece.size() / nFrame);
            {
                std::lock_guard<std::mutex> lock(w.mutex);
                w.spare.push_back(std::move(piece));
                w.bFailed = !bWritten;
            }
            w.changed.notify_all();
            if (!bWritten)
                break;
        }
    });
}

bool CSoundWriter::Write(const void* pData, size_t n) {
    if (!m_p || !m_p->pFile)
        return false;
    SImpl& w = *m_p;
    const auto* p = static_cast<const uint8_t*>(pData);
    const size_t nFrame = w.samples.rec.nBlockAlign;
    const size_t nPiece = static_cast<size_t>(FramesPerPiece(kEncodePieceBytes, nFrame)) * nFrame;
    while (n > 0) {
        const size_t nTake = std::min(n, nPiece - w.filling.size());
        w.filling.insert(w.filling.end(), p, p + nTake);
        p += nTake;
        n -= nTake;
        if (w.filling.size() < nPiece)
            break;
        // A whole piece goes to the encoder's thread, which works on it
        // while the cut reads and shapes the next.
        if (!w.thread.joinable())
            StartEncoder();
        std::unique_lock<std::mutex> lock(w.mutex);
        w.changed.wait(lock, [&w] { return w.bFailed || w.queue.size() < kEncodeDepth; });
        if (w.bFailed)
            return false;
        w.queue.push_back(std::move(w.filling));
        w.filling.clear();
        if (!w.spare.empty()) {
            w.filling = std::move(w.spare.back());
            w.spare.pop_back();
            w.filling.clear();
        }
        lock.unlock();
        w.changed.notify_all();
    }
    return true;
}

bool CSoundWriter::Commit(CFolderFlush* pLater) {
    if (!m_p || !m_p->pFile)
        return false;
    m_p->EndEncoder(true);
    if (m_p->bFailed)
        return false;
    // A part frame left over (only a damaged source leaves one) is dropped,
    // as the WAV writer's reader would drop it.
    const size_t nFrame = m_p->samples.rec.nBlockAlign;
    if (m_p->filling.size() >= nFrame && !WriteFrames(m_p->filling.data(), m_p->filling.size() / nFrame))
        return false;
    // The FLAC and MP3 encoders start at the first frame: an empty segment
    // still gets a file with its header.
    if (!m_p->bAnyFrames)
        sf_command(m_p->pFile, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    const int nClose = sf_close(m_p->pFile);
    m_p->pFile = nullptr;
    if (nClose != 0 || !m_p->WritePending() || m_p->file.Error() != 0) {
        m_nError = m_p->file.Error();
        m_strReason = sf_error_number(nClose);
        return false;
    }
    if (!m_p->file.Commit(pLater)) {
        m_nError = m_p->file.Error();
        return false;
    }
    m_p->bCommitted = true;
    return true;
}
