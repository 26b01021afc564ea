// SPDX-License-Identifier: MIT
#pragma once
// The sound file formats the program reads and writes: one row each, with
// the name the tool's --format takes, the extensions a source of it may have,
// the extension its outputs are given, and the libsndfile format it is
// written in. Every rule that goes by a file's extension asks here.

#include <string>
#include <vector>

enum class ESoundFormat { Wav, Flac, Aiff, W64, Caf, Ogg, Opus, Mp3 };

struct SSoundFormat {
    ESoundFormat format;
    const char* pszName;                  // for --format: "flac"
    std::vector<const char*> extensions;  // a source's, without the dot, lower case: "aif", "aiff", "aifc"
    const char* pszExtension;             // an output's, with the dot: ".aiff"
    // The libsndfile major format (SF_FORMAT_FLAC, ...) and subtype: 0 for
    // the lossless ones, which keep their source's sample format; the codec
    // (SF_FORMAT_VORBIS, ...) for the lossy ones. A WAV source never goes
    // through the library; its row names the library's WAV all the same.
    int nSfMajor;
    int nSfSubtype;

    bool IsLossless() const { return nSfSubtype == 0; }
};

// Every row, WAV first.
const std::vector<SSoundFormat>& SoundFormats();
const SSoundFormat& SoundFormatRow(ESoundFormat format);

// The format a file's name (or path) says by its extension, in any case of
// ASCII letters ("Take.FLAC"); nullptr for a name without one of the table's.
const SSoundFormat* SoundFormatOfName(const std::string& strName);
// Whether a file of this name is taken as a source (the list, the drop).
bool IsSoundSourceName(const std::string& strName);
// The format --format names ("flac"; lower case only, as the tool's other
// words are); nullptr for no format.
const SSoundFormat* SoundFormatNamed(const std::string& strFormatName);
