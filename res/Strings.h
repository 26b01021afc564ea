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
    IDS_STOP_QUESTION = 120,
};

// The text of a string, or an empty text for a number the table lacks.
std::string LoadResString(int nId);
