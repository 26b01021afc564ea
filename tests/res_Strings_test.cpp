// SPDX-License-Identifier: MIT
// The words of the program, byte for byte: every entry of the string table.
#include "res/Strings.h"

#include "res/Project.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks the built-in wording of the string table against a second copy kept here, so a text
// changed in one place fails until both agree. One test walks the copy and looks up each number
// through LoadResString, the next covers numbers without a text and the filling of marks, and the
// last covers the count forms of LoadResPlural. The tests share nothing but the constant list.
// They expect the untranslated texts, so they need a process in which no catalogue has been
// chosen.
struct SWords {
    int nId;
    const char* pszText;
};

// Marks such as %1 stand here unfilled, because the loop below looks the texts up without
// arguments. Half-width kana, double spaces and the tab before Alt+F4 all count in the comparison.
// The mail entry relies on SNIP_CONTACT being a string literal, since it is joined to the text
// before it. A new text is covered only once it has a line here; the counted IDS_SHORTER_FILES has
// its forms in the last test instead.
const SWords kWords[] = {
    {IDS_ABOUTBOX, "ﾊﾞｰｼﾞｮﾝ情報(My Snipwright) (&A)..."},
    {IDS_ALREADY_RUNNING, "二重起動です。"},
    {IDS_OUT_OF_MEMORY, "メモリが不足しています。"},
    {IDS_SETTINGS_FILE, "Snipwright.ini"},
    {IDS_APP_NAME, "My Snipwright"},
    {IDS_CONTINUE, "続けますか？"},
    {IDS_README_CAPTION, "My Snipwright について"},
    {IDS_FINISHED, "終了しました。"},

    {IDS_ADD_FILES, "wave &files"},
    {IDS_REMOVE, "re&move"},
    {IDS_CLEAR, "&clear"},
    {IDS_GUIDE, "&guide"},
    {IDS_README, "&readme"},
    {IDS_FROM_GROUP, "from"},
    {IDS_MIN_UNIT, "min"},
    {IDS_SEC_UNIT, "sec"},
    {IDS_MS_UNIT, "ms"},
    {IDS_LENGTH_GROUP, "new wave length"},
    {IDS_HEAD_BLANK_GROUP, "head blank"},
    {IDS_FADE_IN_GROUP, "fade-in"},
    {IDS_FADE_OUT_GROUP, "fade-out"},
    {IDS_TAIL_BLANK_GROUP, "tail blank"},
    {IDS_REPLACE, "replace existing file"},
    {IDS_START, "&Start"},
    {IDS_INITIALIZE, "&initialize"},
    {IDS_EXIT, "E&xit"},
    {IDS_NEW_NAME_GROUP, "new file name"},
    {IDS_OLD_NAME_BETWEEN, "+ old file name +"},
    {IDS_WAV_AFTER, "+ .wav"},
    {IDS_PROGRESS_SAMPLE, "sample text"},
    {IDS_TIME_TEXT, "%1 分 %2 秒 %3 ﾐﾘ秒"},
    {IDS_TIME_TEXT_NO_MINUTES, "%1 秒 %2 ﾐﾘ秒"},

    {IDS_OK, "OK"},
    {IDS_GUIDE_CAPTION, "Guide"},
    {IDS_README_DLG_CAPTION, "Help"},
    {IDS_ABOUT_CAPTION, "ﾊﾞｰｼﾞｮﾝ情報"},
    {IDS_ABOUT_VERSION, "My Snipwright  Ver 1.12"},
    {IDS_ABOUT_FREEWARE, "ﾌﾘｰｳｴｱ"},
    {IDS_ABOUT_COPYRIGHT, "Copyright (C) 2026 the Snipwright authors"},
    {IDS_ABOUT_MAIL, "e-mail: " SNIP_CONTACT},  // the build's one address
    {IDS_ABOUT_WEB, SNIP_HOMEPAGE},

    {IDS_MINIMIZE, "Mi&nimize"},
    {IDS_CLOSE, "&Close\tAlt+F4"},
    {IDS_ERROR_CAPTION, "Error"},
    {IDS_README_MISSING, "%1が プログラムと同じフォルダにありません。"},
    {IDS_WAV_FILTER, "*.wav (*.[wW][aA][vV])"},
    {IDS_FILES_LEFT_OUT,
     "These files were left out: their names are not valid UTF-8, and the window cannot tell which file each "
     "stands for. snipwright-cli cuts them."},
    {IDS_NAMES_OF_NO_FILE, "These names were left out: no file has them."},
    {IDS_AUDIO_FILTER, "audio files"},
    {IDS_STOP_QUESTION, "中止しますか？"},
    {IDS_README_CUT_SHORT, "(The rest of the file is not shown: the viewer shows its first 1 MiB.)"},

    {IDS_NO_WAVEFILE, "No Wavefile"},
    {IDS_NO_PREFIX_OR_SUFFIX, "Input prefix or suffix"},
    {IDS_ZERO_LENGTH, "Set wave length"},
    {IDS_LENGTH_BELOW_ZONES, "wave length < (HeadBlank + Fade-in + Fade-out + TailBlank)"},
    {IDS_BAD_FILE_NAME, "Bad File Name. Change prefix or suffix"},
    {IDS_FILE_EXISTS, "This file already exists."},
    {IDS_REPLACE_QUESTION, "Replace existing file?"},
    {IDS_REFUSED_CAPTION, "error"},
    {IDS_WARNING_CAPTION, "Warning"},

    {IDS_CLIP_LENGTH_BELOW_ZONES, "WaveLength < (HeadBlank + Fade-in + Fade-out + TailBlank)"},
    {IDS_CLIP_PATH_TOO_LONG,
     "The filename should not be longer than 4096 bytes, including the terminating NULL character."},
    {IDS_CLIP_OPEN, "Failed to open file."},
    {IDS_CLIP_NOT_WAVE, "Not a waveform-audio file."},
    {IDS_CLIP_NO_FMT, "Unable to locate 'fmt' chunk."},
    {IDS_CLIP_READ_FMT, "Error reading 'fmt' chunk."},
    {IDS_CLIP_NO_DATA, "Unable to locate 'data' chunk."},
    {IDS_CLIP_UNSUPPORTED, "Unsupported wave format."},
    {IDS_CLIP_TOO_LARGE, "The new wave file would exceed 4 GB."},
    {IDS_CLIP_CREATE, "wavefile create error. bad filename?"},
    {IDS_CLIP_WRITE, "error of wavefile writing."},
    {IDS_CLIP_READ, "Error of reading wavefile."},
    {IDS_CLIP_SOURCE_CHANGED, "The wave file changed while it was read: it came up short."},
};

TEST(StringTable, HoldsTheProgramsWordsByteForByte) {
    std::set<int> seen;
    for (const SWords& w : kWords) {
        // insert() gives false in .second when the number is already in the set, so a line pasted
        // with its old number, or two constants of equal value, shows up. EXPECT lets the loop go
        // on, and one run reports each mismatch.
        EXPECT_TRUE(seen.insert(w.nId).second) << "two entries for " << w.nId;
        EXPECT_EQ(LoadResString(w.nId), w.pszText) << w.nId;
    }
}

TEST(StringTable, NoTextIsEmptyAndAnArgumentTakesThePlaceOfItsMark) {
    EXPECT_EQ(LoadResString(IDS_NONE), "");
    // 100 has to stay unassigned: giving it to a text would break this check.
    EXPECT_EQ(LoadResString(100), "") << "a number the table lacks";
    EXPECT_EQ(LoadResString(IDS_README_MISSING, {"readmesnw.txt"}), "readmesnw.txtが プログラムと同じフォルダにありません。");
    // Arguments go by the number of the mark: "1" fills %1, "30" fills %2 and "0" fills %3, a zero
    // being written out like any other value.
    EXPECT_EQ(LoadResString(IDS_TIME_TEXT, {"1", "30", "0"}), "1 分 30 秒 0 ﾐﾘ秒");
    // The surplus argument is dropped, not appended.
    EXPECT_EQ(LoadResString(IDS_APP_NAME, {"x"}), "My Snipwright") << "a text without a mark";
}

// Without a catalogue a count of one takes the singular, any other the plural.
TEST(StringTable, ACountTakesItsFormAndFillsItsMark) {
    const struct {
        unsigned long n;
        // Zero is listed because some languages count it as singular; here it must read "0 new
        // files are".
        const char* pszText;
    } kCases[] = {
        {1, "1 new file is shorter than the new wave length, since its audio ends first:"},
        {0, "0 new files are shorter than the new wave length, since their audio ends first:"},
        {4, "4 new files are shorter than the new wave length, since their audio ends first:"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(LoadResPlural(IDS_SHORTER_FILES, c.n), c.pszText) << c.n;
    // LoadResString does have a text for this number, but the plural lookup answers with an empty
    // string instead of falling back to it.
    EXPECT_EQ(LoadResPlural(IDS_FINISHED, 2), "") << "a text that does not count";
}

}  // namespace
