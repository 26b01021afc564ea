// SPDX-License-Identifier: MIT
#pragma once
// The program's own folder, where its settings and its readme lie.

#include <string>

#include "paths/PathUtil.h"

// The folder as a command line names it: quotes removed, the program's file
// name searched case-insensitively at whole characters, and everything before
// its first occurrence taken in the command line's own letter case. When the
// name is not found, the current folder with a separator. Trailing white space
// is removed in either case. The program's file name is strAppName, with
// ".exe" behind it in the Windows style.
std::string ProgramFolderFromCommandLine(EPathStyle style, const std::string& strCommandLine,
                                         const std::string& strAppName, const std::string& strCurrentFolder);

// The folder of the running executable with its trailing '/'; where the system
// cannot tell the executable's path, the folder its command line names.
std::string FindProgramFolder();
