#pragma once
// The command line of snipwright-cli, taken apart without touching anything.

#include "batch/CutTimes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CBatchHost;

struct SCliOptions {
    SCutTimes times{0, 0, 0, 90000, 4000, 1000};  // from, fade-in, head blank, length, fade-out, tail blank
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

// Puts the times into the host's fourteen unit values, so that the run adds
// them up to the same milliseconds.
void StoreTimes(const SCutTimes& times, CBatchHost& host);

std::string UsageText();
