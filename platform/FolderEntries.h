// SPDX-License-Identifier: MIT
#pragma once
// A folder's entries as the file system names them.

#include <string>
#include <vector>

// The names of strFolder's entries, byte for byte, without "." and "..";
// none when it cannot be read.
std::vector<std::string> FolderEntryNames(const std::string& strFolder);
