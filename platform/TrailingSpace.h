// SPDX-License-Identifier: MIT
#pragma once
// Trailing white space in a typed or listed path.

#include <string>

// The path with its trailing ASCII white space removed only when the path as
// given names nothing on disk and the trimmed one names something: names are
// often typed or pasted with a stray space, but "take.wav " is a legal file
// name of its own here. A path of white space alone is empty.
std::string TrimPathTrailingSpace(const std::string& strPath);
