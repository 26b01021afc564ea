#pragma once
// The command line of snipwright-cli, taken apart without touching anything.

#include "engine/CutTimes.h"
#include "settings/CutParams.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SCliOptions {
    // From, length, head blank, fade-in, fade-out, tail blank: the window's defaults.
    SCutTimes times{0, 90000, 0, 0, 4000, 1000};
    std::string strPrefix;
    std::string strSuffix;
    bool bReplace = false;
    bool bKeepGoing = false;
    bool bQuiet = false;
    std::vector<std::string> files;  // as given, in order
};

enum class ECliAction { Run, Help, Version, Refuse };

struct SCliCommand {
    ECliAction eAction = ECliAction::Run;
    SCliOptions options;
    std::string strError;  // why the command line was refused
};

// Most bytes a prefix or a suffix may hold.
constexpr size_t kMaxAffixBytes = 5;

// MIN:SEC[.FRAC], SEC[.FRAC] or Nms, FRAC being 1 to 3 digits of a second, SEC
// below 60 after a MIN; nothing when the text is none of these or the time
// passes 4294967295 ms.
std::optional<uint32_t> ParseTime(const std::string& strText);

// The arguments after the program name.
SCliCommand ParseCommandLine(const std::vector<std::string>& args);

// The source list the files make: trimmed, bare names given as "./name" so
// that every entry names its folder, later copies of an entry dropped.
std::vector<std::string> MakeSourceList(const std::vector<std::string>& files);

// The block of unit values the run adds up to the same milliseconds: no
// minutes, the seconds and the milliseconds of each time (every field stays
// within its signed 32 bits, up to the largest time). The replace flag is off.
CutParamBlock CutParamsOf(const SCutTimes& times);

std::string UsageText();
