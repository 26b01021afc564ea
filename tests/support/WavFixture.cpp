// SPDX-License-Identifier: MIT
#include "support/WavFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// Builds WAV files byte by byte, reads their fields back, and looks after the temporary files and
// folders tests put them in. The Put functions append little-endian numbers to a byte vector;
// CRiffBuilder gathers chunks from them, and Build adds the outer header once the length is known.
// Sources too large to write out get a real header and are then lengthened with truncate. File
// helpers report failure by exception, while some functions use gtest checks and so belong inside
// a running test.
void PutLe16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLe32(Bytes& out, uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

void PutLe64(Bytes& out, uint64_t v) {
    PutLe32(out, static_cast<uint32_t>(v));
    PutLe32(out, static_cast<uint32_t>(v >> 32));
}

// The low half lies first, the high half 4 bytes on. The reads end in at(), so running past the
// end throws.
uint64_t GetLe64(const Bytes& in, size_t n) { return GetLe32(in, n) | static_cast<uint64_t>(GetLe32(in, n + 4)) << 32; }

uint16_t GetLe16(const Bytes& in, size_t n) {
    return static_cast<uint16_t>(in.at(n) | (in.at(n + 1) << 8));
}

uint32_t GetLe32(const Bytes& in, size_t n) {
    return GetLe16(in, n) | (static_cast<uint32_t>(GetLe16(in, n + 2)) << 16);
}

Bytes FmtBody(uint16_t wTag, uint16_t nChannels, uint32_t nRate, uint16_t wBits,
              std::optional<uint16_t> nCbSize, const Bytes& extra) {
    // Bits are rounded up to whole bytes: two channels of 24 bits give 6, and 12 bits take 2 bytes
    // a channel.
    uint16_t nAlign = static_cast<uint16_t>(nChannels * ((wBits + 7) / 8));
    Bytes b;
    PutLe16(b, wTag);
    PutLe16(b, nChannels);
    PutLe32(b, nRate);
    // Bytes per second: 44100 frames of 4 bytes give 176400.
    PutLe32(b, nRate * nAlign);
    PutLe16(b, nAlign);
    PutLe16(b, wBits);
    // Without nCbSize and extra the body has 16 bytes; with nCbSize alone it has 18.
    if (nCbSize)
        PutLe16(b, *nCbSize);
    b.insert(b.end(), extra.begin(), extra.end());
    return b;
}

Bytes ExtensibleFmtBody(uint16_t wSubTag, uint16_t nChannels, uint32_t nRate, uint16_t wBits) {
    Bytes extra;
    PutLe16(extra, wBits);          // valid bits
    PutLe32(extra, 0x3);            // channel mask
    PutLe16(extra, wSubTag);        // sub-format GUID, then the rest of it
    const uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    extra.insert(extra.end(), kGuidTail, kGuidTail + 14);
    // The 22 is the length of extra: 2 for the valid bits, 4 for the mask and 16 for the GUID. The
    // whole body has 40 bytes.
    return FmtBody(0xFFFE, nChannels, nRate, wBits, 22, extra);
}

CRiffBuilder& CRiffBuilder::Chunk(const char* pszId, const Bytes& body,
                                  std::optional<uint32_t> nSizeField, bool bPad) {
    // Exactly four characters are taken, so a shorter id needs its spaces, as in "fmt ".
    m_body.insert(m_body.end(), pszId, pszId + 4);
    // A given nSizeField replaces the true length, so a test can make a chunk that lies about its
    // size.
    PutLe32(m_body, nSizeField.value_or(static_cast<uint32_t>(body.size())));
    m_body.insert(m_body.end(), body.begin(), body.end());
    // RIFF chunks start at even offsets. The pad byte is not counted in the size field: a body of
    // 5 bytes says 5 and takes 6.
    if (bPad && (body.size() & 1))
        m_body.push_back(0);
    return *this;
}

CRiffBuilder& CRiffBuilder::Raw(const Bytes& bytes) {
    m_body.insert(m_body.end(), bytes.begin(), bytes.end());
    return *this;
}

Bytes CRiffBuilder::Build(std::optional<uint32_t> nRiffSize) const {
    Bytes out(m_strId.begin(), m_strId.begin() + 4);
    // The size counts the form's 4 bytes and the chunks but not the 8 bytes before them, so it is
    // the file's length less 8, unless the caller gives another.
    PutLe32(out, nRiffSize.value_or(static_cast<uint32_t>(4 + m_body.size())));
    out.insert(out.end(), m_strForm.begin(), m_strForm.begin() + 4);
    out.insert(out.end(), m_body.begin(), m_body.end());
    return out;
}

// Three 64-bit sizes and the table's count make 28 bytes, and an entry of the table adds 12, so
// the length is always even and needs no pad byte.
Bytes Ds64Body(const SDs64& ds64) {
    Bytes b;
    PutLe64(b, ds64.nRiff);
    PutLe64(b, ds64.nData);
    PutLe64(b, ds64.nFrames);
    PutLe32(b, static_cast<uint32_t>(ds64.table.size()));
    for (const auto& [strId, nSize] : ds64.table) {
        b.insert(b.end(), strId.begin(), strId.begin() + 4);
        PutLe64(b, nSize);
    }
    return b;
}

Bytes LongForm(const char* pszId, SDs64 ds64, const CRiffBuilder& chunks) {
    // Zero asks for the true size: 4 for the form, 8 for the ds64 chunk's header, its body and the
    // other chunks. With an empty table that is 40 plus the chunks. The body's length does not
    // depend on nRiff, so it can be measured before nRiff is set.
    if (ds64.nRiff == 0)
        ds64.nRiff = 4 + 8 + Ds64Body(ds64).size() + chunks.Chunks().size();
    // ds64 goes first, and the 32-bit size is filled with ones because the real one stands in
    // ds64.
    return CRiffBuilder("WAVE", pszId).Chunk("ds64", Ds64Body(ds64)).Raw(chunks.Chunks()).Build(0xFFFFFFFF);
}

Bytes MakeWav(uint16_t nChannels, uint32_t nRate, uint16_t wBits, const Bytes& data) {
    return CRiffBuilder().Chunk("fmt ", FmtBody(1, nChannels, nRate, wBits)).Chunk("data", data).Build();
}

Bytes RampBytes(size_t n) {
    Bytes b(n);
    // Gives 3, 10, 17 and so on. As 7 is odd, the pattern takes 256 bytes to repeat, so audio cut
    // a few bytes off its place is noticed.
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(i * 7 + 3);
    return b;
}

void WriteBytes(const std::string& strPath, const Bytes& bytes) {
    std::ofstream f(strPath, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f)
        throw std::runtime_error("cannot write " + strPath);
}

Bytes ReadBytes(const std::string& strPath) {
    std::ifstream f(strPath, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " + strPath);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& strPath) {
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link counts even when its target is gone.
    return ::lstat(strPath.c_str(), &st) == 0;
}

void RemoveTree(const std::string& strPath) {
    struct stat st {};
    // lstat keeps links from being followed: a link to a folder is unlinked below and its target
    // left alone.
    if (::lstat(strPath.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        ::chmod(strPath.c_str(), 0700);
        if (DIR* d = ::opendir(strPath.c_str())) {
            while (dirent* e = ::readdir(d)) {
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, ".."))
                    RemoveTree(strPath + "/" + e->d_name);
            }
            ::closedir(d);
        }
        ::rmdir(strPath.c_str());
    } else {
        ::unlink(strPath.c_str());
    }
}

CTempDir::CTempDir() {
    const char* pszBase = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    std::string strTemplate = std::string(pszBase && *pszBase ? pszBase : "/tmp") + "/snipwright-test-XXXXXX";
    // mkdtemp writes the name it chose over the six X's, so the string must be writable and is
    // kept only afterwards.
    if (!::mkdtemp(strTemplate.data()))
        throw std::runtime_error("mkdtemp failed");
    m_strPath = strTemplate;
}

CTempDir::~CTempDir() { RemoveTree(m_strPath); }

std::vector<std::string> CTempDir::List() const { return ListFolder(m_strPath); }

std::vector<std::string> ListFolder(const std::string& strFolder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(strFolder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, ".."))
                names.push_back(e->d_name);
        }
        ::closedir(d);
    }
    // readdir gives names in no fixed order; sorting lets tests compare whole lists. A folder that
    // cannot be opened gives an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteHourLongSource(const std::string& strPath) {
    // 3,600,000,000 bytes are an hour at 1,000,000 one-byte frames a second. This still fits an
    // unsigned 32-bit size but not a signed one.
    const uint32_t nData = 3600u * 1000000u;
    Bytes head = CRiffBuilder().Chunk("fmt ", FmtBody(1, 1, 1000000, 8)).Build();
    head.insert(head.end(), {'d', 'a', 't', 'a'});
    PutLe32(head, nData);
    // The builder knew nothing of the data chunk, so its RIFF size is replaced: 44 - 8 +
    // 3,600,000,000 = 3,600,000,036.
    PutLe32(head, static_cast<uint32_t>(head.size() - 8 + nData), 4);
    WriteBytes(strPath, head);
    // Lengthens the file without writing: only the 44 header bytes are real, and the rest reads as
    // zeros, a hole where the file system has them.
    ASSERT_EQ(::truncate(strPath.c_str(), static_cast<off_t>(head.size() + nData)), 0);
}

Bytes WithFmtOf18Bytes(Bytes wav) {
    // Expects a 16-byte "fmt " body, which lies at 20 to 35. The two zeros after it are an
    // extension size of 0, and both sizes that cover them are then corrected.
    wav.insert(wav.begin() + 36, 2, 0);
    PutLe32(wav, 18, 16);
    PutLe32(wav, static_cast<uint32_t>(wav.size() - 8), 4);
    return wav;
}

std::string WriteSilentSource(const std::string& strPath, uint64_t nDataBytes, uint32_t nFmtBytes) {
    Bytes wav = MakeWav(2, 44100, 16, Bytes());
    if (nFmtBytes == 18)
        wav = WithFmtOf18Bytes(wav);
    PutLe32(wav, static_cast<uint32_t>(wav.size() - 8 + nDataBytes), 4);
    // The data chunk is still empty, so its size field is the header's last 4 bytes, with either
    // length of "fmt ". It must be filled in before the file is lengthened.
    PutLe32(wav, static_cast<uint32_t>(nDataBytes), wav.size() - 4);
    WriteBytes(strPath, wav);
    EXPECT_EQ(::truncate(strPath.c_str(), static_cast<off_t>(wav.size() + nDataBytes)), 0);
    return strPath;
}

Bytes MakeWavWithFmt(const Bytes& fmtBody) {
    return CRiffBuilder().Chunk("fmt ", fmtBody).Chunk("data", RampBytes(64)).Build();
}

// Overwrites 4 bytes in place and never lengthens the vector; an offset past the end throws.
void PutLe32(Bytes& out, uint32_t v, size_t nOffset) {
    for (size_t i = 0; i < 4; ++i)
        out.at(nOffset + i) = static_cast<uint8_t>(v >> (8 * i));
}

Bytes SamplesOfNewFile(const Bytes& out) {
    EXPECT_GE(out.size(), 46u);
    // EXPECT only records a failure and goes on, so the length is tested again before the fields
    // are read. 46 is 20 up to the "fmt " body, 18 for the body and 8 for the data chunk's header.
    if (out.size() < 46)
        return {};
    EXPECT_EQ(std::string(out.begin(), out.begin() + 4), "RIFF");
    EXPECT_EQ(GetLe32(out, 4), out.size() - 8);
    EXPECT_EQ(std::string(out.begin() + 8, out.begin() + 16), "WAVEfmt ");
    const uint32_t nFmt = GetLe32(out, 16);
    EXPECT_GE(nFmt, 18u);
    // Steps over the "fmt " body and its pad byte: with 18 bytes the data chunk starts at 38 and
    // its samples at 46.
    const size_t nData = 20 + size_t{nFmt} + (nFmt & 1);
    if (out.size() < nData + 8)
        return {};
    EXPECT_EQ(std::string(out.begin() + nData, out.begin() + nData + 4), "data");
    const uint32_t n = GetLe32(out, nData + 4);
    EXPECT_EQ(out.size(), nData + 8 + n + (n & 1));
    // Limited to the bytes present, so a size field that says too much fails the check above
    // without reading past the end.
    const size_t nHave = std::min<size_t>(n, out.size() - nData - 8);
    return Bytes(out.begin() + nData + 8, out.begin() + nData + 8 + nHave);
}
