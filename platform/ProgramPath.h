// SPDX-License-Identifier: MIT
#pragma once
// What the running process knows about where it was started from.

#include <string>

// The absolute path of the running executable, or an empty text when the
// system cannot tell it.
std::string ExecutablePath();

// The process's arguments joined by single spaces, the program's own name
// first; the name as it was started when the arguments cannot be read.
std::string ProcessCommandLine();

// The program's file name as it was started, without any folder.
std::string ProcessName();

// The current folder, or "." when it cannot be named (it was removed, or its
// path is too long).
std::string CurrentFolder();
