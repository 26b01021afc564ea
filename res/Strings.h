#pragma once
// The program's string table: texts addressed by number, shared by every
// front end.

#include <string>

enum EStringId : int {
    IDS_ABOUTBOX = 101,
    IDS_ALREADY_RUNNING = 102,
    IDS_OUT_OF_MEMORY = 103,
    IDS_SETTINGS_FILE = 104,
    IDS_APP_NAME = 106,
    IDS_SECONDS = 112,
    IDS_MINUTES = 113,
    IDS_CONTINUE = 116,
    IDS_MILLISECONDS = 117,
    IDS_README_CAPTION = 118,
    IDS_FINISHED = 119,
    // The source list's menu, and what the preview says of its source.
    IDS_PREVIEW_MENU = 120,
    IDS_REMOVE_MENU = 121,
    IDS_PREVIEW_FORMAT = 122,
    IDS_PREVIEW_MIX = 123,
    IDS_PREVIEW_CAPTION = 124,
    IDS_PREVIEW_PCM = 125,
    IDS_PREVIEW_FLOAT = 126,
};

// The text of a string, or an empty text for a number the table lacks.
std::string LoadResString(int nId);
