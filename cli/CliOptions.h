// SPDX-License-Identifier: MIT
#pragma once
// The command line of snipwright-cli, taken apart without touching anything.

#include "engine/CutTimes.h"
#include "engine/SoundFile.h"
#include "platform/Interrupt.h"
#include "settings/CutParams.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SCliOptions {
    // The window's default times.
    SCutTimes times = ComputeCutTimes(CutParamBlock());
    std::string strPrefix;
    std::string strSuffix;
    bool bReplace = false;
    bool bSkipExisting = false;
    bool bKeepGoing = false;
    bool bQuiet = false;
    // Files cut at the same time; 0 for one per core.
    int nJobs = 1;
    // A file that lists more FILEs ("-" for standard input), one per line or,
    // with bNullSeparated, each ended by a NUL byte.
    std::optional<std::string> filesFrom;
    bool bNullSeparated = false;
    std::vector<std::string> files;  // as given, in order
    // The format of the new files, by default each source's own.
    SClipOutput output;
};

enum class ECliAction { Run, Help, Version, Refuse };

struct SCliCommand {
    ECliAction eAction = ECliAction::Run;
    SCliOptions options;
    std::string strError;  // why the command line was refused
};

// Most bytes a prefix or a suffix may hold.
constexpr size_t kMaxAffixBytes = 5;

// Most files cut at the same time: each has its temporary file under way,
// and an interruption looks after no more than that many.
constexpr int kMaxJobs = kMaxInterruptTemps;

// H:MM:SS[.FRAC], MIN:SEC[.FRAC], SEC[.FRAC], SEC[.FRAC]s or Nms, FRAC being 1
// to 3 digits of a second, SEC below 60 after a MIN, MM and SS two digits below
// 60 after an H; nothing when the text is none of these or the time passes
// 4294967295 ms.
std::optional<uint32_t> ParseTime(const std::string& strText);

// The arguments after the program name.
SCliCommand ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();
