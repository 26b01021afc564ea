#pragma once
// Whether an output path names a file already, and whether it can name one
// at all.

#include <string>

enum class EOutputState {
    Exists,   // a file of that name can be opened: ask before replacing it
    Absent,   // nothing to replace, as far as the run can tell
    BadPath,  // the folder is missing, a part of the path is no folder, or the name is too long
};

// Opens the path for reading and closes it at once; nothing is created.
EOutputState TestOutputPath(const std::string& strPath);
