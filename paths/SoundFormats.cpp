// SPDX-License-Identifier: MIT
#include "paths/SoundFormats.h"

#include <sndfile.h>

#include <algorithm>

namespace {
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringAsciiCase(const std::string& strText, const char* pszLower) {
    return std::equal(strText.begin(), strText.end(), pszLower, pszLower + std::char_traits<char>::length(pszLower),
                      [](char a, char b) { return LowerAscii(a) == b; });
}
}  // namespace

const std::vector<SSoundFormat>& SoundFormats() {
    // A WAV source also comes as RF64 or BW64 (files past 4 GiB), read by
    // the same reader; its cut is named .wav whichever form it takes.
    static const std::vector<SSoundFormat> kFormats = {
        {ESoundFormat::Wav, "wav", {"wav", "rf64", "bw64"}, ".wav", SF_FORMAT_WAV, 0},
        {ESoundFormat::Flac, "flac", {"flac"}, ".flac", SF_FORMAT_FLAC, 0},
        {ESoundFormat::Aiff, "aiff", {"aif", "aiff", "aifc"}, ".aiff", SF_FORMAT_AIFF, 0},
        {ESoundFormat::W64, "w64", {"w64"}, ".w64", SF_FORMAT_W64, 0},
        {ESoundFormat::Caf, "caf", {"caf"}, ".caf", SF_FORMAT_CAF, 0},
        {ESoundFormat::Ogg, "ogg", {"ogg", "oga"}, ".ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS},
        {ESoundFormat::Opus, "opus", {"opus"}, ".opus", SF_FORMAT_OGG, SF_FORMAT_OPUS},
        {ESoundFormat::Mp3, "mp3", {"mp3"}, ".mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III},
    };
    return kFormats;
}

const SSoundFormat& SoundFormatRow(ESoundFormat format) {
    const std::vector<SSoundFormat>& rows = SoundFormats();
    return *std::find_if(rows.begin(), rows.end(), [format](const SSoundFormat& row) { return row.format == format; });
}

const SSoundFormat* SoundFormatOfName(const std::string& strName) {
    // No byte of a Shift-JIS or UTF-8 character is an ASCII dot, and an
    // extension of the table holds no separator: the text after the last
    // dot is the extension or names no format.
    const size_t nDot = strName.rfind('.');
    if (nDot == std::string::npos)
        return nullptr;
    const std::string strExtension = strName.substr(nDot + 1);
    for (const SSoundFormat& row : SoundFormats())
        for (const char* pszExtension : row.extensions)
            if (SameIgnoringAsciiCase(strExtension, pszExtension))
                return &row;
    return nullptr;
}

bool IsSoundSourceName(const std::string& strName) { return SoundFormatOfName(strName) != nullptr; }

const SSoundFormat* SoundFormatNamed(const std::string& strFormatName) {
    for (const SSoundFormat& row : SoundFormats())
        if (strFormatName == row.pszName)
            return &row;
    return nullptr;
}
