// SPDX-License-Identifier: MIT
#pragma once
// The numbers of the program's dialogs, controls and pictures: the one place
// they are defined. The templates, the window, the settings record and the
// tests all address them by these names.

// Dialog templates. The main window and the readme viewer are also the two
// windows whose places the settings file remembers, under these numbers.
enum EDialogTemplateId : int {
    IDD_MAIN = 102,
    IDD_GUIDE = 131,
    IDD_README = 138,
    IDD_ABOUT = 140,
    // The preview of the selected source; its place is kept for the session only.
    IDD_PREVIEW = 150,
};

// Resources other than dialogs and strings.
enum EResourceId : int {
    IDR_MAINICON = 128,
    IDB_GUIDE = 135,
};

// Controls, by the dialog that holds them.
enum EControlId : int {
    // A control without a number of its own.
    IDC_NONE = -1,
    // The OK button of the small dialogs.
    IDC_OK = 1,

    // The main window: the source list and its buttons.
    IDC_SOURCE_LIST = 1002,
    IDC_ADD_FILES = 1003,
    IDC_REMOVE = 1008,
    IDC_CLEAR = 1014,
    IDC_GUIDE = 1012,
    IDC_README = 1013,

    // The six time groups: per unit an up-down control, per group a value text.
    IDC_FROM_MIN = 1185,
    IDC_FROM_SEC = 1187,
    IDC_FROM_MS = 1194,
    IDC_FROM_TEXT = 1192,
    IDC_LENGTH_MIN = 1177,
    IDC_LENGTH_SEC = 1179,
    IDC_LENGTH_MS = 1196,
    IDC_LENGTH_TEXT = 1197,
    IDC_HEAD_BLANK_SEC = 1191,
    IDC_HEAD_BLANK_MS = 1208,
    IDC_HEAD_BLANK_TEXT = 1190,
    IDC_FADE_IN_SEC = 1189,
    IDC_FADE_IN_MS = 1209,
    IDC_FADE_IN_TEXT = 1188,
    IDC_FADE_OUT_SEC = 1181,
    IDC_FADE_OUT_MS = 1210,
    IDC_FADE_OUT_TEXT = 1180,
    IDC_TAIL_BLANK_SEC = 1183,
    IDC_TAIL_BLANK_MS = 1211,
    IDC_TAIL_BLANK_TEXT = 1182,

    // The new name, the replace box and the run's buttons.
    IDC_PREFIX = 1005,
    IDC_SUFFIX = 1004,
    IDC_REPLACE = 1009,
    IDC_START = 1006,
    IDC_INITIALIZE = 1011,
    IDC_EXIT = 1010,

    // The progress line: the label, the bar's rectangle and the frame round both.
    IDC_PROGRESS_LABEL = 1048,
    IDC_PROGRESS_BAR = 1050,
    IDC_PROGRESS_FRAME = 1049,

    // The readme viewer's text.
    IDC_README_TEXT = 1020,

    // The guide's picture.
    IDC_GUIDE_PICTURE = 1021,

    // The preview: the source's name, format and length; its picture with the
    // cut over it; what it says of the segment (or why there is no picture);
    // the busy indicator; the segment's two ends magnified; the play button
    // and the time played.
    IDC_PREVIEW_INFO = 1030,
    IDC_PREVIEW_PICTURE = 1031,
    IDC_PREVIEW_NOTE = 1032,
    IDC_PREVIEW_BUSY = 1033,
    IDC_PREVIEW_HEAD = 1034,
    IDC_PREVIEW_TAIL = 1035,
    IDC_PREVIEW_PLAY = 1036,
    IDC_PREVIEW_PLAYED = 1037,
};
