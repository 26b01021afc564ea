// SPDX-License-Identifier: MIT
#include "paths/SoundFormats.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// What a name says: its format, or none.
TEST(SoundFormatOfName, GoesByTheLastExtensionInAnyCase) {
    const struct {
        std::string strName;
        const char* pszFormat;  // nullptr: not a source
    } kCases[] = {
        {"take.wav", "wav"},         {"TAKE.WAV", "wav"},          {"long.rf64", "wav"},
        {"long.BW64", "wav"},        {"/a/b/take.flac", "flac"},   {"take.Flac", "flac"},
        {"take.aif", "aiff"},        {"take.AIFF", "aiff"},        {"take.aifc", "aiff"},
        {"take.w64", "w64"},         {"take.caf", "caf"},          {"take.ogg", "ogg"},
        {"take.oga", "ogg"},         {"take.opus", "opus"},        {"take.MP3", "mp3"},
        {".flac", "flac"},           {"take.flac.wav", "wav"},     {"take.wav.txt", nullptr},
        {"take.fla", nullptr},       {"take.flacc", nullptr},      {"take.", nullptr},
        {"wav", nullptr},            {"take", nullptr},            {"", nullptr},
        {"/snd.flac/take", nullptr}, {"D:\\a.flac\\take", nullptr}, {"take.wa\xE2\x80\x8Bv", nullptr},
        {"テイク.ＷＡＶ", nullptr},  // full-width letters are not ASCII ones
        {"D:\\\x83\x5C.aiff", "aiff"},  // a Shift-JIS trail byte 0x5C before the dot
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.strName);
        const SSoundFormat* pFormat = SoundFormatOfName(c.strName);
        EXPECT_EQ(IsSoundSourceName(c.strName), c.pszFormat != nullptr);
        EXPECT_STREQ(pFormat ? pFormat->pszName : nullptr, c.pszFormat);
    }
}

// The table read whole: each row reachable by its name and by each of its
// extensions, its output's extension one of its own, no extension in two rows.
TEST(SoundFormats, EveryRowIsFoundByItsNameAndItsExtensions) {
    std::set<std::string> seen;
    for (const SSoundFormat& row : SoundFormats()) {
        SCOPED_TRACE(row.pszName);
        EXPECT_EQ(SoundFormatNamed(row.pszName), &row);
        EXPECT_EQ(&SoundFormatRow(row.format), &row);
        EXPECT_EQ(SoundFormatOfName(std::string("x") + row.pszExtension), &row);
        for (const char* pszExtension : row.extensions) {
            EXPECT_TRUE(seen.insert(pszExtension).second) << pszExtension;
            EXPECT_EQ(SoundFormatOfName(std::string("x.") + pszExtension), &row);
        }
    }
    EXPECT_EQ(SoundFormats().front().format, ESoundFormat::Wav);
}

TEST(SoundFormatNamed, TakesTheToolsWordsOnly) {
    for (const char* pszName : {"wav", "flac", "aiff", "w64", "caf", "ogg", "opus", "mp3"})
        EXPECT_NE(SoundFormatNamed(pszName), nullptr) << pszName;
    for (const char* pszName : {"", "FLAC", "aif", "oga", ".flac", "flac ", "vorbis", "rf64"})
        EXPECT_EQ(SoundFormatNamed(pszName), nullptr) << pszName;
}

// Only the lossy codecs name a subtype; the others keep the source's samples.
TEST(SoundFormats, TheLossyOnesAreOggOpusAndMp3) {
    for (const SSoundFormat& row : SoundFormats()) {
        const bool bLossy =
            row.format == ESoundFormat::Ogg || row.format == ESoundFormat::Opus || row.format == ESoundFormat::Mp3;
        EXPECT_EQ(row.IsLossless(), !bLossy) << row.pszName;
    }
}

}  // namespace
