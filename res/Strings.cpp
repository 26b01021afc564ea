// SPDX-License-Identifier: MIT
#include "res/Strings.h"

#include "res/Project.h"
#include "res/Translation.h"

namespace {
// Turns the numbers of EStringId into the words the user sees. A number is searched for in one of
// two constant tables, the source text found there goes through the catalogue lookup of
// res/Translation, and the result comes back as a std::string, with its placeholders filled where
// the caller gives arguments or a count. The tables hold source texts only, so the language is
// settled at each call: StartTranslation must run before the first text is loaded, or that text
// comes out in its source form. Texts loaded earlier keep their words when the language is chosen
// anew.
struct SStringEntry {
    // Compared for equality only, so the rows need not stand in the order of their numbers. If a
    // number stood in two rows, the first would win.
    int nId;
    // The source text, which is also the key TranslateText looks up. Changing a single character
    // makes it another key, and a catalogue without that key leaves the source text on show.
    const char* pszText;
};

// N_ and NotTranslated both hand back their argument unchanged; they differ only for the tool that
// collects texts for the catalogues. LoadResString sends both kinds through TranslateText, and a
// NotTranslated text stays as written because no catalogue holds it. A new number in EStringId
// needs a row here or in kPluralStrings: without one it still compiles, but loads as an empty
// text.
const SStringEntry kStrings[] = {
    {IDS_ABOUTBOX, N_("ﾊﾞｰｼﾞｮﾝ情報(My Snipwright) (&A)...")},
    {IDS_ALREADY_RUNNING, N_("二重起動です。")},
    {IDS_OUT_OF_MEMORY, N_("メモリが不足しています。")},
    {IDS_SETTINGS_FILE, NotTranslated("Snipwright.ini")},
    {IDS_APP_NAME, NotTranslated("My Snipwright")},
    {IDS_CONTINUE, N_("続けますか？")},
    {IDS_README_CAPTION, N_("My Snipwright について")},
    {IDS_FINISHED, N_("終了しました。")},

    {IDS_ADD_FILES, N_("wave &files")},
    {IDS_REMOVE, N_("re&move")},
    {IDS_CLEAR, N_("&clear")},
    {IDS_GUIDE, N_("&guide")},
    {IDS_README, N_("&readme")},
    {IDS_FROM_GROUP, N_("from")},
    {IDS_MIN_UNIT, N_("min")},
    {IDS_SEC_UNIT, N_("sec")},
    {IDS_MS_UNIT, N_("ms")},
    {IDS_LENGTH_GROUP, N_("new wave length")},
    {IDS_HEAD_BLANK_GROUP, N_("head blank")},
    {IDS_FADE_IN_GROUP, N_("fade-in")},
    {IDS_FADE_OUT_GROUP, N_("fade-out")},
    {IDS_TAIL_BLANK_GROUP, N_("tail blank")},
    {IDS_REPLACE, N_("replace existing file")},
    {IDS_START, N_("&Start")},
    {IDS_INITIALIZE, N_("&initialize")},
    {IDS_EXIT, N_("E&xit")},
    {IDS_NEW_NAME_GROUP, N_("new file name")},
    {IDS_OLD_NAME_BETWEEN, N_("+ old file name +")},
    {IDS_WAV_AFTER, N_("+ .wav")},
    {IDS_PROGRESS_SAMPLE, NotTranslated("sample text")},

    // TRANSLATORS: the time of a group of up-down controls, e.g. "1 min 30 s 0 ms".
    {IDS_TIME_TEXT, N_("%1 分 %2 秒 %3 ﾐﾘ秒")},
    // TRANSLATORS: the time of a group without minutes, e.g. "4 s 0 ms".
    {IDS_TIME_TEXT_NO_MINUTES, N_("%1 秒 %2 ﾐﾘ秒")},

    {IDS_OK, N_("OK")},
    {IDS_GUIDE_CAPTION, N_("Guide")},
    {IDS_README_DLG_CAPTION, N_("Help")},
    {IDS_ABOUT_CAPTION, N_("ﾊﾞｰｼﾞｮﾝ情報")},
    // The program's name and version, filled in by the build: no catalogue
    // could name it.
    {IDS_ABOUT_VERSION, NotTranslated("My Snipwright  Ver " SNIP_VERSION_SHORT)},
    {IDS_ABOUT_FREEWARE, N_("ﾌﾘｰｳｴｱ")},
    {IDS_ABOUT_COPYRIGHT, N_("Copyright (C) 2026 the Snipwright authors")},
    {IDS_ABOUT_MAIL, NotTranslated("e-mail: " SNIP_CONTACT)},
    {IDS_ABOUT_WEB, NotTranslated(SNIP_HOMEPAGE)},

    {IDS_MINIMIZE, N_("Mi&nimize")},
    {IDS_CLOSE, N_("&Close\tAlt+F4")},
    {IDS_ERROR_CAPTION, N_("Error")},
    {IDS_README_MISSING, N_("%1が プログラムと同じフォルダにありません。")},
    // Shown as "*.wav"; the pattern spells out both cases of each letter,
    // since some desktops' dialogs match patterns case-sensitively.
    {IDS_WAV_FILTER, NotTranslated("*.wav (*.[wW][aA][vV])")},
    {IDS_FILES_LEFT_OUT,
     N_("These files were left out: their names are not valid UTF-8, and the window cannot tell which file each "
        "stands for. snipwright-cli cuts them.")},
    {IDS_NAMES_OF_NO_FILE, N_("These names were left out: no file has them.")},
    // TRANSLATORS: the open dialog's filter of every sound file format the list takes.
    {IDS_AUDIO_FILTER, N_("audio files")},
    {IDS_STOP_QUESTION, N_("中止しますか？")},
    {IDS_README_CUT_SHORT, N_("(The rest of the file is not shown: the viewer shows its first 1 MiB.)")},

    {IDS_NO_WAVEFILE, N_("No Wavefile")},
    {IDS_NO_PREFIX_OR_SUFFIX, N_("Input prefix or suffix")},
    {IDS_ZERO_LENGTH, N_("Set wave length")},
    {IDS_LENGTH_BELOW_ZONES, N_("wave length < (HeadBlank + Fade-in + Fade-out + TailBlank)")},
    {IDS_BAD_FILE_NAME, N_("Bad File Name. Change prefix or suffix")},
    {IDS_FILE_EXISTS, N_("This file already exists.")},
    {IDS_REPLACE_QUESTION, N_("Replace existing file?")},
    {IDS_REFUSED_CAPTION, N_("error")},
    {IDS_WARNING_CAPTION, N_("Warning")},

    {IDS_CLIP_LENGTH_BELOW_ZONES, N_("WaveLength < (HeadBlank + Fade-in + Fade-out + TailBlank)")},
    {IDS_CLIP_PATH_TOO_LONG,
     N_("The filename should not be longer than 4096 bytes, including the terminating NULL character.")},
    {IDS_CLIP_OPEN, N_("Failed to open file.")},
    {IDS_CLIP_NOT_WAVE, N_("Not a waveform-audio file.")},
    {IDS_CLIP_NO_FMT, N_("Unable to locate 'fmt' chunk.")},
    {IDS_CLIP_READ_FMT, N_("Error reading 'fmt' chunk.")},
    {IDS_CLIP_NO_DATA, N_("Unable to locate 'data' chunk.")},
    {IDS_CLIP_UNSUPPORTED, N_("Unsupported wave format.")},
    {IDS_CLIP_TOO_LARGE, N_("The new wave file would exceed 4 GB.")},
    {IDS_CLIP_CREATE, N_("wavefile create error. bad filename?")},
    {IDS_CLIP_WRITE, N_("error of wavefile writing.")},
    {IDS_CLIP_READ, N_("Error of reading wavefile.")},
    {IDS_CLIP_SOURCE_CHANGED, N_("The wave file changed while it was read: it came up short.")},
    {IDS_CLIP_SOUND_REFUSED, N_("The sound file cannot be read.")},
    {IDS_CLIP_SOUND_DAMAGED, N_("The sound file is damaged: its audio breaks off before its end.")},
    {IDS_CLIP_SOUND_WRITE, N_("The new sound file cannot be written in this format.")},

    {IDS_ACC_SOURCE_LIST, N_("source files")},
    {IDS_ACC_PREFIX, N_("prefix")},
    {IDS_ACC_SUFFIX, N_("suffix")},
    // TRANSLATORS: what a screen reader says of a time's up-down control: %1
    // the title of its group, %2 its unit, e.g. "from, seconds".
    {IDS_ACC_TIME_UNIT, N_("%1, %2")},
    {IDS_ACC_MINUTES, N_("minutes")},
    {IDS_ACC_SECONDS, N_("seconds")},
    {IDS_ACC_MILLISECONDS, N_("milliseconds")},
    {IDS_ACC_PROGRESS_LABEL, N_("file being cut")},
    {IDS_ACC_PROGRESS_BAR, N_("bytes written")},
    {IDS_ACC_PROGRESS_FRAME, N_("progress")},
    {IDS_ACC_GUIDE_PICTURE, N_("how the times shape the new file")},
    {IDS_ACC_README_TEXT, N_("readme")},

    {IDS_PREVIEW_MENU, N_("&preview")},
    {IDS_PREVIEW_DLG_CAPTION, N_("preview")},
    {IDS_PREVIEW_CAPTION, N_("preview - %1")},
    {IDS_PREVIEW_FORMAT, N_("%1: %2-bit %3, %4 channels, %5 Hz, %6")},
    {IDS_PREVIEW_PCM, N_("PCM")},
    {IDS_PREVIEW_FLOAT, N_("float")},
    {IDS_PREVIEW_MIX, N_(" (drawn as their mix)")},
    {IDS_PREVIEW_FIRST_END, N_("first 50 ms")},
    {IDS_PREVIEW_LAST_END, N_("last 50 ms")},
    {IDS_ACC_PREVIEW_PICTURE, N_("the source's waveform with the cut over it")},
    {IDS_ACC_PREVIEW_BUSY, N_("reading the source")},
    {IDS_ACC_PREVIEW_HEAD, N_("the new file's first 50 ms")},
    {IDS_ACC_PREVIEW_TAIL, N_("the new file's last 50 ms")},
    {IDS_ACC_PREVIEW_CUT, N_("the segment from %1 to %2; head blank %3, fade-in %4, fade-out %5, tail blank %6")},
    {IDS_PREVIEW_PLAY, N_("&play")},
    {IDS_PREVIEW_STOP, N_("&stop")},
    {IDS_PREVIEW_PLAYED, N_("%1 of %2")},
    {IDS_PREVIEW_NO_OUTPUT, N_("nothing can be played: no sound server or no sound output was found")},
    {IDS_PREVIEW_NO_FORM, N_("the sound output takes this file in none of the forms it could be played in")},
    {IDS_ACC_HANDLE_SEGMENT_START, N_("segment start")},
    {IDS_ACC_HANDLE_HEAD_BLANK_END, N_("head blank end")},
    {IDS_ACC_HANDLE_FADE_IN_END, N_("fade-in end")},
    {IDS_ACC_HANDLE_FADE_OUT_START, N_("fade-out start")},
    {IDS_ACC_HANDLE_TAIL_BLANK_START, N_("tail blank start")},
    {IDS_ACC_HANDLE_SEGMENT_END, N_("segment end")},
    {IDS_ACC_HANDLE_FROM, N_("sets from: %1")},
    {IDS_ACC_HANDLE_HEAD_BLANK, N_("sets the head blank: %1")},
    {IDS_ACC_HANDLE_FADE_IN, N_("sets the fade-in: %1")},
    {IDS_ACC_HANDLE_FADE_OUT, N_("sets the fade-out: %1")},
    {IDS_ACC_HANDLE_TAIL_BLANK, N_("sets the tail blank: %1")},
    {IDS_ACC_HANDLE_LENGTH, N_("sets the new wave length: %1")},
    {IDS_PREVIEW_SEGMENT, N_("segment")},
    {IDS_ACC_PREVIEW_VIEW, N_("shown from %1 to %2")},
    {IDS_ACC_PREVIEW_SCROLL, N_("the part of the source shown")},
    {IDS_PREVIEW_NO_MODULE, N_("nothing can be played: the sound output cannot be loaded (%1)")},
    {IDS_PREVIEW_OUTPUT_FAILED, N_("the play stopped: the sound output failed")},
    {IDS_PREVIEW_SOURCE_FAILED, N_("the play stopped: the source cannot be read")},
};

// The texts that count, in their two source forms.
const struct {
    // These numbers have no row in kStrings, so they must be loaded with LoadResPlural;
    // LoadResString would give an empty text for them.
    int nId;
    // Only the singular form is the catalogue's key. The plural form is used when no translation
    // is found and the count is not 1.
    SPluralText text;
} kPluralStrings[] = {
    {IDS_SHORTER_FILES, NP_("%1 new file is shorter than the new wave length, since its audio ends first:",
                            "%1 new files are shorter than the new wave length, since their audio ends first:")},
};
}  // namespace

// Searches the table from the top at each call and keeps nothing between calls. The text comes
// back with any %1 still in it, so a pattern needs the overload that takes arguments.
std::string LoadResString(int nId) {
    for (const SStringEntry& e : kStrings) {
        if (e.nId == nId)
            return TranslateText(e.pszText);
    }
    return std::string();
}

// Translates first and fills afterwards, so a translation may put %1 and %2 in another order.
// IDS_TIME_TEXT_NO_MINUTES with {"4", "0"} puts 4 before its seconds unit and 0 before its
// milliseconds unit.
std::string LoadResString(int nId, std::initializer_list<std::string> args) {
    // The pattern is gone through once and inserted arguments are not scanned again, so a file
    // name containing "%2" stays as it is. A placeholder without an argument remains visible, and
    // an unknown number gives an empty pattern and so an empty text, whatever the arguments.
    return FillPattern(LoadResString(nId), args);
}

// The count does two jobs: it picks the form and it fills %1. Without a catalogue, 1 gives "1 new
// file is shorter...", while 3 gives "3 new files are shorter..." and 0 also takes the plural
// form.
std::string LoadResPlural(int nId, unsigned long n) {
    // The row type has no name, hence auto.
    for (const auto& e : kPluralStrings) {
        if (e.nId == nId)
            return FillPattern(TranslatePlural(e.text.pszSingular, e.text.pszPlural, n), {std::to_string(n)});
    }
    // Reached also for a number that stands only in kStrings: there is no fallback to the texts
    // without a count.
    return std::string();
}
