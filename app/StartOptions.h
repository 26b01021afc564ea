// SPDX-License-Identifier: MIT
#pragma once
// What the window's command line asks for before any window exists: --help
// and --version are answered on standard output, with no display needed.
// Every other option is Qt's (-platform, -display, ...) and goes on to it;
// what Qt does not take is refused.

#include <optional>
#include <string>

enum class EStartRequest { Window, Help, Version };

// The first of -h, --help and --version decides; without one, the window.
EStartRequest StartRequestOf(int argc, char* argv[]);

// What is left on the command line once Qt has taken its own options: the
// line that refuses the first argument left (an unknown option, or a file,
// which the window does not take), nothing when none is left.
std::optional<std::string> RefusedArgument(int argc, char* argv[]);

// The exit status for a refused argument, as snipwright-cli's for refused input.
constexpr int kExitRefusedArgument = 2;

// The one line said without a display, before exit status 1.
std::string NoSessionText();

std::string StartHelpText();
std::string StartVersionText();
