// SPDX-License-Identifier: MIT
#pragma once
// The readme file as the viewer shows it, without any window: where it is
// looked for, how its bytes become lines, and what stands in the viewer when
// it cannot be read.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The places a readme of this name is looked for, first match wins: the
// program folder (strProgramFolder ends in '/', or is empty for the current
// folder), then ../share/snipwright/ beside it, where an installed copy keeps
// its data; in each, first the readme of the language shown, as
// TranslatedFileNames names it.
std::vector<std::string> ReadmeCandidates(const std::string& strProgramFolder, const std::string& strFileName);

// The bytes of a text file read in text mode, as UTF-8 text for the edit box:
// a line ends at a line feed and a carriage return just before it is dropped;
// a byte 26 (Ctrl-Z) ends the text; every line, the last one too, is given a
// '\n'. Bytes that are not well-formed UTF-8 become U+FFFD, one for each.
std::string ReadmeTextFromBytes(const std::string& strBytes);

// A readme is a few kilobytes: of a larger file the viewer shows this much,
// so that it opens at once and its memory stays small, whatever the file.
constexpr size_t kMaxReadmeBytes = 1 << 20;

// The text of the first candidate that is a regular file and can be read;
// nothing when none can (missing, a folder, a pipe, a read error). Of a file
// longer than kMaxReadmeBytes only those are taken, cut back to whole
// characters, and a last line says that the rest is not shown.
std::optional<std::string> LoadReadmeText(const std::vector<std::string>& candidates);

// The edit box lays out a whole line at once, at some microseconds a
// character: a line of a megabyte would hold the window for seconds. Longer
// lines than this go on in the next line of the box.
constexpr size_t kMaxShownLineChars = 4096;

// strText (UTF-8, lines ending in '\n') with every line of more than
// nMaxChars characters broken after each nMaxChars of them.
std::string BreakLongLines(const std::string& strText, size_t nMaxChars = kMaxShownLineChars);

// What the viewer shows, and the error box says, when the readme cannot be
// read: the file's name only, never its folder.
std::string ReadmeMissingText(const std::string& strFileName);
