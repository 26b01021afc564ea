// SPDX-License-Identifier: MIT
#pragma once
// The program's string table: every text the user sees, addressed by
// number, shared by the core and every front end. Nothing else holds words
// for the user; LoadResString is the one way to them, and gives them in the
// language the user's locale chose (res/Translation.h): the texts written
// N_("...") are the source texts of the catalogues in po/, the others
// (names of files, addresses) are never translated.

#include <initializer_list>
#include <string>

enum EStringId : int {
    // No text: a control without words.
    IDS_NONE = 0,

    // The program's own strings.
    IDS_ABOUTBOX = 101,
    IDS_ALREADY_RUNNING = 102,
    IDS_OUT_OF_MEMORY = 103,
    IDS_SETTINGS_FILE = 104,  // a file name, never translated
    IDS_APP_NAME = 106,
    IDS_CONTINUE = 116,
    IDS_README_CAPTION = 118,
    IDS_FINISHED = 119,

    // The main window's controls, in template order.
    IDS_ADD_FILES = 201,
    IDS_REMOVE,
    IDS_CLEAR,
    IDS_GUIDE,
    IDS_README,
    IDS_FROM_GROUP,
    IDS_MIN_UNIT,
    IDS_SEC_UNIT,
    IDS_MS_UNIT,
    IDS_LENGTH_GROUP,
    IDS_HEAD_BLANK_GROUP,
    IDS_FADE_IN_GROUP,
    IDS_FADE_OUT_GROUP,
    IDS_TAIL_BLANK_GROUP,
    IDS_REPLACE,
    IDS_START,
    IDS_INITIALIZE,
    IDS_EXIT,
    IDS_NEW_NAME_GROUP,
    IDS_OLD_NAME_BETWEEN,
    IDS_WAV_AFTER,
    IDS_PROGRESS_SAMPLE,  // the label's text before the window first empties it

    // The time texts, whole phrases, so that a language may order them its
    // own way: %1 minutes, %2 seconds, %3 milliseconds; and for the groups
    // without minutes %1 seconds, %2 milliseconds.
    IDS_TIME_TEXT = 231,
    IDS_TIME_TEXT_NO_MINUTES,

    // The small dialogs.
    IDS_OK = 241,
    IDS_GUIDE_CAPTION,
    IDS_README_DLG_CAPTION,  // the template's; the open viewer shows IDS_README_CAPTION
    IDS_ABOUT_CAPTION,
    IDS_ABOUT_VERSION,
    IDS_ABOUT_FREEWARE,
    IDS_ABOUT_COPYRIGHT,
    IDS_ABOUT_MAIL,
    IDS_ABOUT_WEB,

    // The window's menu, boxes and dialogs.
    IDS_MINIMIZE = 261,
    IDS_CLOSE,
    IDS_ERROR_CAPTION,      // the readme's and the memory message's caption
    IDS_README_MISSING,     // %1: the readme's file name
    IDS_WAV_FILTER,         // the open dialog's filter: its shown name, then its patterns
    IDS_FILES_LEFT_OUT,     // followed by the names, a line each
    IDS_SHORTER_FILES,      // %1: how many, in plural forms; followed by the first names, a line each
    IDS_STOP_QUESTION,      // Escape or the close box during a run
    IDS_README_CUT_SHORT,   // the viewer's last line when the readme is too long to show whole
    IDS_NAMES_OF_NO_FILE,   // names typed in the open dialog that name no file; followed by them, a line each
    IDS_AUDIO_FILTER,       // the open dialog's first filter's shown name: every format the list takes

    // The batch run's messages and captions.
    IDS_NO_WAVEFILE = 301,
    IDS_NO_PREFIX_OR_SUFFIX,
    IDS_ZERO_LENGTH,
    IDS_LENGTH_BELOW_ZONES,
    IDS_BAD_FILE_NAME,
    IDS_FILE_EXISTS,
    IDS_REPLACE_QUESTION,
    IDS_REFUSED_CAPTION,  // refused input and failed files
    IDS_WARNING_CAPTION,  // the replace question

    // The clipper's failures.
    IDS_CLIP_LENGTH_BELOW_ZONES = 401,
    IDS_CLIP_PATH_TOO_LONG,
    IDS_CLIP_OPEN,
    IDS_CLIP_NOT_WAVE,
    IDS_CLIP_NO_FMT,
    IDS_CLIP_READ_FMT,
    IDS_CLIP_NO_DATA,
    IDS_CLIP_UNSUPPORTED,
    IDS_CLIP_TOO_LARGE,
    IDS_CLIP_CREATE,
    IDS_CLIP_WRITE,
    IDS_CLIP_READ,
    IDS_CLIP_SOURCE_CHANGED,
    IDS_CLIP_SOUND_REFUSED,
    IDS_CLIP_SOUND_DAMAGED,
    IDS_CLIP_SOUND_WRITE,

    // What assistive technology reads for controls without words of their own.
    IDS_ACC_SOURCE_LIST = 501,
    IDS_ACC_PREFIX,
    IDS_ACC_SUFFIX,
    IDS_ACC_TIME_UNIT,  // a time's up-down control: %1 its group's title, %2 its unit
    IDS_ACC_MINUTES,
    IDS_ACC_SECONDS,
    IDS_ACC_MILLISECONDS,
    IDS_ACC_PROGRESS_LABEL,
    IDS_ACC_PROGRESS_BAR,
    IDS_ACC_PROGRESS_FRAME,
    IDS_ACC_GUIDE_PICTURE,
    IDS_ACC_README_TEXT,

    // The source list's menu and the preview.
    IDS_PREVIEW_MENU = 601,
    IDS_PREVIEW_DLG_CAPTION,  // the template's, with no source shown
    IDS_PREVIEW_CAPTION,      // %1: the source's file name
    IDS_PREVIEW_FORMAT,       // %1 name, %2 bits, %3 IDS_PREVIEW_PCM or IDS_PREVIEW_FLOAT, %4 channels, %5 rate, %6 length
    IDS_PREVIEW_PCM,
    IDS_PREVIEW_FLOAT,
    IDS_PREVIEW_MIX,          // after the format, where the channels are drawn as one lane
    IDS_PREVIEW_FIRST_END,
    IDS_PREVIEW_LAST_END,
    IDS_ACC_PREVIEW_PICTURE,
    IDS_ACC_PREVIEW_BUSY,
    IDS_ACC_PREVIEW_HEAD,
    IDS_ACC_PREVIEW_TAIL,
    IDS_ACC_PREVIEW_CUT,  // %1 and %2 the segment's ends in the source, %3 to %6 the four zones' lengths
    IDS_PREVIEW_PLAY,
    IDS_PREVIEW_STOP,
    IDS_PREVIEW_PLAYED,     // %1 the time played of the new file, %2 its length
    IDS_PREVIEW_NO_OUTPUT,  // the play button's tool tip where nothing can be played
    IDS_PREVIEW_NO_FORM,    // where the output takes the file in no form
    IDS_PREVIEW_SEGMENT,     // the label of the segment's part between the fades
    IDS_ACC_PREVIEW_VIEW,    // %1 and %2 the ends of the part of the source a zoomed picture shows
    IDS_ACC_PREVIEW_SCROLL,  // the scroll bar under the picture
    IDS_PREVIEW_NO_MODULE,   // the tool tip where the sound output cannot be loaded; %1 the loader's reason
    IDS_PREVIEW_OUTPUT_FAILED,  // beside the button where the sound output ended a play (a server gone)
    IDS_PREVIEW_SOURCE_FAILED,  // beside the button where the source could no longer be read for a play

    // The handles on the preview's picture: their names, and the time each
    // sets (%1).
    IDS_ACC_HANDLE_SEGMENT_START = 651,
    IDS_ACC_HANDLE_HEAD_BLANK_END,
    IDS_ACC_HANDLE_FADE_IN_END,
    IDS_ACC_HANDLE_FADE_OUT_START,
    IDS_ACC_HANDLE_TAIL_BLANK_START,
    IDS_ACC_HANDLE_SEGMENT_END,
    IDS_ACC_HANDLE_FROM,
    IDS_ACC_HANDLE_HEAD_BLANK,
    IDS_ACC_HANDLE_FADE_IN,
    IDS_ACC_HANDLE_FADE_OUT,
    IDS_ACC_HANDLE_TAIL_BLANK,
    IDS_ACC_HANDLE_LENGTH,
};

// The text of a string (UTF-8), or an empty text for IDS_NONE and for a
// number the table lacks.
std::string LoadResString(int nId);

// The text of a string with its "%1", "%2", ... replaced by the arguments.
std::string LoadResString(int nId, std::initializer_list<std::string> args);

// The text of a string that counts: the form for n, its "%1" the count.
std::string LoadResPlural(int nId, unsigned long n);
