// SPDX-License-Identifier: MIT
#include "res/Strings.h"

#include "res/Project.h"

namespace {
struct SStringEntry {
    int nId;
    const char* pszText;
};

const SStringEntry kStrings[] = {
    {IDS_ABOUTBOX, "ﾊﾞｰｼﾞｮﾝ情報(My Snipwright) (&A)..."},
    {IDS_ALREADY_RUNNING, "二重起動です。"},
    {IDS_OUT_OF_MEMORY, "メモリが不足しています。"},
    {IDS_SETTINGS_FILE, "Snipwright.ini"},
    {IDS_APP_NAME, "My Snipwright"},
    {IDS_SECONDS, "秒"},
    {IDS_MINUTES, "分"},
    {IDS_CONTINUE, "続けますか？"},
    {IDS_MILLISECONDS, "ﾐﾘ秒"},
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

    {IDS_OK, "OK"},
    {IDS_GUIDE_CAPTION, "Guide"},
    {IDS_README_DLG_CAPTION, "Help"},
    {IDS_ABOUT_CAPTION, "ﾊﾞｰｼﾞｮﾝ情報"},
    {IDS_ABOUT_VERSION, "My Snipwright  Ver " SNIP_VERSION_SHORT},
    {IDS_ABOUT_FREEWARE, "ﾌﾘｰｳｴｱ"},
    {IDS_ABOUT_COPYRIGHT, "Copyright (C) 2026 the Snipwright authors"},
    {IDS_ABOUT_MAIL, "e-mail: " SNIP_CONTACT},
    {IDS_ABOUT_WEB, SNIP_HOMEPAGE},

    {IDS_MINIMIZE, "Mi&nimize"},
    {IDS_CLOSE, "&Close\tAlt+F4"},
    {IDS_ERROR_CAPTION, "Error"},
    {IDS_README_MISSING, "%1が プログラムと同じフォルダにありません。"},
    // Shown as "*.wav"; the pattern spells out both cases of each letter,
    // since some desktops' dialogs match patterns case-sensitively.
    {IDS_WAV_FILTER, "*.wav (*.[wW][aA][vV])"},
    {IDS_FILES_LEFT_OUT,
     "These files were left out: their names are not valid UTF-8, and the window cannot tell which file each "
     "stands for. snipwright-cli cuts them."},
    {IDS_SHORTER_FILES, "%1 of the new files are shorter than the new wave length: the audio ends first."},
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

    {IDS_ACC_SOURCE_LIST, "source files"},
    {IDS_ACC_PREFIX, "prefix"},
    {IDS_ACC_SUFFIX, "suffix"},
    {IDS_ACC_FROM_MIN, "from, minutes"},
    {IDS_ACC_FROM_SEC, "from, seconds"},
    {IDS_ACC_FROM_MS, "from, milliseconds"},
    {IDS_ACC_LENGTH_MIN, "new wave length, minutes"},
    {IDS_ACC_LENGTH_SEC, "new wave length, seconds"},
    {IDS_ACC_LENGTH_MS, "new wave length, milliseconds"},
    {IDS_ACC_HEAD_BLANK_SEC, "head blank, seconds"},
    {IDS_ACC_HEAD_BLANK_MS, "head blank, milliseconds"},
    {IDS_ACC_FADE_IN_SEC, "fade-in, seconds"},
    {IDS_ACC_FADE_IN_MS, "fade-in, milliseconds"},
    {IDS_ACC_FADE_OUT_SEC, "fade-out, seconds"},
    {IDS_ACC_FADE_OUT_MS, "fade-out, milliseconds"},
    {IDS_ACC_TAIL_BLANK_SEC, "tail blank, seconds"},
    {IDS_ACC_TAIL_BLANK_MS, "tail blank, milliseconds"},
    {IDS_ACC_PROGRESS_LABEL, "file being cut"},
    {IDS_ACC_PROGRESS_BAR, "bytes written"},
    {IDS_ACC_PROGRESS_FRAME, "progress"},
    {IDS_ACC_GUIDE_PICTURE, "how the times shape the new file"},
    {IDS_ACC_README_TEXT, "readme"},

    {IDS_PREVIEW_MENU, "&preview"},
    {IDS_PREVIEW_DLG_CAPTION, "preview"},
    {IDS_PREVIEW_CAPTION, "preview - %1"},
    {IDS_PREVIEW_FORMAT, "%1: %2-bit %3, %4 channels, %5 Hz, %6"},
    {IDS_PREVIEW_PCM, "PCM"},
    {IDS_PREVIEW_FLOAT, "float"},
    {IDS_PREVIEW_MIX, " (drawn as their mix)"},
    {IDS_PREVIEW_FIRST_END, "first 50 ms"},
    {IDS_PREVIEW_LAST_END, "last 50 ms"},
    {IDS_ACC_PREVIEW_PICTURE, "the source's waveform with the cut over it"},
    {IDS_ACC_PREVIEW_BUSY, "reading the source"},
    {IDS_ACC_PREVIEW_HEAD, "the new file's first 50 ms"},
    {IDS_ACC_PREVIEW_TAIL, "the new file's last 50 ms"},
};
}  // namespace

std::string LoadResString(int nId) {
    for (const SStringEntry& e : kStrings) {
        if (e.nId == nId)
            return e.pszText;
    }
    return std::string();
}

std::string LoadResString(int nId, const std::string& strArg) {
    std::string strText = LoadResString(nId);
    const size_t nAt = strText.find("%1");
    if (nAt != std::string::npos)
        strText.replace(nAt, 2, strArg);
    return strText;
}
