// SPDX-License-Identifier: MIT
#pragma once
// WAV files and folders made by the tests themselves.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;

void PutLe16(Bytes& out, uint32_t v);
void PutLe32(Bytes& out, uint32_t v);
void PutLe64(Bytes& out, uint64_t v);
uint32_t GetLe32(const Bytes& in, size_t nOffset);
uint16_t GetLe16(const Bytes& in, size_t nOffset);
uint64_t GetLe64(const Bytes& in, size_t nOffset);

// A "fmt " body: the 16-byte record, plus cbSize and extra bytes when nCbSize is given.
Bytes FmtBody(uint16_t wTag, uint16_t nChannels, uint32_t nRate, uint16_t wBits,
              std::optional<uint16_t> nCbSize = std::nullopt, const Bytes& extra = {});
// A 40-byte WAVE_FORMAT_EXTENSIBLE body whose sub-format starts with wSubTag.
Bytes ExtensibleFmtBody(uint16_t wSubTag, uint16_t nChannels, uint32_t nRate, uint16_t wBits);

// Builds a RIFF file chunk by chunk; sizes may be overridden to make damaged
// files. pszId "RF64" or "BW64" gives the RF64 form, whose ds64 chunk the
// caller adds as the first chunk.
class CRiffBuilder {
public:
    explicit CRiffBuilder(const char* pszForm = "WAVE", const char* pszId = "RIFF")
        : m_strForm(pszForm), m_strId(pszId) {}
    CRiffBuilder& Chunk(const char* pszId, const Bytes& body,
                        std::optional<uint32_t> nSizeField = std::nullopt, bool bPad = true);
    CRiffBuilder& Raw(const Bytes& bytes);  // bytes as they stand, no header
    Bytes Build(std::optional<uint32_t> nRiffSize = std::nullopt) const;
    // The chunks so far, without the form's header.
    const Bytes& Chunks() const { return m_body; }

private:
    std::string m_strForm;
    std::string m_strId;
    Bytes m_body;
};

// The body of a ds64 chunk: the 64-bit RIFF and "data" sizes, the count of
// frames, and the table of other chunks' 64-bit sizes.
struct SDs64 {
    uint64_t nRiff = 0;
    uint64_t nData = 0;
    uint64_t nFrames = 0;
    std::vector<std::pair<std::string, uint64_t>> table;
};
Bytes Ds64Body(const SDs64& ds64);
// A file in RF64 form as a finished recording has it: pszId ("RF64" or
// "BW64") with 0xFFFFFFFF for its size, "WAVE", the ds64 chunk, then the
// chunks. A ds64 RIFF size of 0 is the file's own.
Bytes LongForm(const char* pszId, SDs64 ds64, const CRiffBuilder& chunks);

// A plain PCM file: "fmt " (16 bytes) then "data".
Bytes MakeWav(uint16_t nChannels, uint32_t nRate, uint16_t wBits, const Bytes& data);
// Sample data of a ramp: byte i is (i * 7 + 3) & 0xFF, so shifted bytes are caught.
Bytes RampBytes(size_t n);

void WriteBytes(const std::string& strPath, const Bytes& bytes);
Bytes ReadBytes(const std::string& strPath);
bool FileExists(const std::string& strPath);
// Removes the file, link or folder at strPath with all it holds (links are not
// followed); nothing when there is none.
void RemoveTree(const std::string& strPath);
// Names of a folder's entries, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& strFolder);

// A fresh folder under the system's temporary folder, removed with its contents.
class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;
    const std::string& Path() const { return m_strPath; }
    std::string operator/(const std::string& strName) const { return m_strPath + "/" + strName; }
    // Names of the entries, sorted, without "." and "..".
    std::vector<std::string> List() const;

private:
    std::string m_strPath;
};

// The sample bytes of a file the clipper wrote, after checking that its header
// holds together: RIFF size, "fmt " (18 bytes or a longer record), "data" size, pad byte.
Bytes SamplesOfNewFile(const Bytes& out);

// A source of an hour of 8-bit mono at 1 MHz, sparse: a cut through the
// envelope that takes long enough to be caught in the middle.
void WriteHourLongSource(const std::string& strPath);

// A file of MakeWav with the 18-byte record (cbSize 0) in its "fmt " chunk, as
// a new file has it.
Bytes WithFmtOf18Bytes(Bytes wav);

// nDataBytes of silent 16-bit stereo 44100 Hz that cost no writing: the
// header, the file extended to hold the samples. A "fmt " chunk of 18 bytes,
// as a new file has it, puts the samples at the same place within a page in
// the source and in the new file (they go through the kernel's copy); one of
// 16, the common header, does not (they go through memory).
std::string WriteSilentSource(const std::string& strPath, uint64_t nDataBytes, uint32_t nFmtBytes = 16);

// A RIFF file with this "fmt " body and a short "data" chunk.
Bytes MakeWavWithFmt(const Bytes& fmtBody);
// Overwrites 4 bytes at nOffset with v, little-endian.
void PutLe32(Bytes& out, uint32_t v, size_t nOffset);
