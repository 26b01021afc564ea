// SPDX-License-Identifier: MIT
#pragma once
// The window's start once the command line has asked for the window: the
// platform chosen, interruptions taken over, Qt's application object made,
// the main window opened and its event loop run. The program and bench_start
// (which measures this start) both go through it.

#include <functional>
#include <optional>
#include <string>

// Runs the window and gives the process's exit code. afterQt runs once Qt
// has its application object and has taken its own options out of argv; an
// exit code from it ends the start there. strProgramFolder empty: the
// folder of the running executable.
int RunWindow(int& argc, char* argv[], const std::function<std::optional<int>()>& afterQt,
              const std::string& strProgramFolder = std::string());
