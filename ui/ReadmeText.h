// SPDX-License-Identifier: MIT
#pragma once
// The readme file as the viewer shows it, without any window: where it is
// looked for, how its bytes become lines, and what stands in the viewer when
// it cannot be read.

#include <optional>
#include <string>
#include <vector>

// The places a readme of this name is looked for, first match wins: the
// program folder (strProgramFolder ends in '/', or is empty for the current
// folder), then ../share/snipwright/ beside it, where an installed copy keeps
// its data.
std::vector<std::string> ReadmeCandidates(const std::string& strProgramFolder, const std::string& strFileName);

// The bytes of a text file read in text mode, as UTF-8 text for the edit box:
// a line ends at a line feed and a carriage return just before it is dropped;
// a byte 26 (Ctrl-Z) ends the text; every line, the last one too, is given a
// '\n'. Bytes that are not well-formed UTF-8 become U+FFFD, one for each.
std::string ReadmeTextFromBytes(const std::string& strBytes);

// The text of the first candidate that is a regular file and reads to its
// end; nothing when none does (missing, a folder, a pipe, a read error).
std::optional<std::string> LoadReadmeText(const std::vector<std::string>& candidates);

// What the viewer shows, and the error box says, when the readme cannot be
// read: the file's name only, never its folder.
std::string ReadmeMissingText(const std::string& strFileName);
