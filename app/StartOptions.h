// SPDX-License-Identifier: MIT
#pragma once
// What the window's command line asks for before any window exists: --help
// and --version are answered on standard output, with no display needed.
// Every other argument is Qt's (-platform, -display, ...) and goes on to it.

#include <string>

enum class EStartRequest { Window, Help, Version };

// The first of -h, --help and --version decides; without one, the window.
EStartRequest StartRequestOf(int argc, char* argv[]);

std::string StartHelpText();
std::string StartVersionText();
