// SPDX-License-Identifier: MIT
#pragma once
// The files of the command line as the run's source list.

#include <string>
#include <vector>

// Trimmed, bare names given as "./name" so that every entry names its folder;
// a file named again, in the same words or in others ("a.wav", "/abs/a.wav", a
// link to it), is dropped after its first entry. A name that leads to no file
// is kept, once, for the cut to report.
std::vector<std::string> MakeSourceList(const std::vector<std::string>& files);
