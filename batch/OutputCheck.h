// SPDX-License-Identifier: MIT
#pragma once
// Whether an output path names a file already, and whether it can name one
// at all.

#include <string>

enum class EOutputState {
    Exists,    // something has that name: ask before replacing it
    Absent,    // nothing to replace, as far as the run can tell
    BadPath,   // the folder is missing, a part of the path is no folder, or the name is too long
    IsSource,  // the output would be the source itself (links followed)
};

// Looks at the name without opening anything; nothing is created. Any entry
// at the name counts, whether it can be read or not, and a link whether it
// leads anywhere or not: what cannot be replaced is the cut's to refuse.
EOutputState TestOutputPath(const std::string& strPath, const std::string& strSource);
