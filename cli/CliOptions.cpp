// SPDX-License-Identifier: MIT
#include "cli/CliOptions.h"

#include "paths/Text.h"
#include "res/Translation.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {
constexpr uint64_t kMaxMs = std::numeric_limits<uint32_t>::max();
constexpr size_t kMaxDigits = 10;  // more than any time in range needs

bool IsDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<uint64_t> ParseCount(const std::string& s) {
    if (!IsDigits(s) || s.size() > kMaxDigits)
        return std::nullopt;
    return std::stoull(s);
}

// SEC[.FRAC] in ms.
std::optional<uint64_t> ParseSeconds(const std::string& s) {
    size_t dot = s.find('.');
    std::optional<uint64_t> nSec = ParseCount(s.substr(0, dot));
    if (!nSec)
        return std::nullopt;
    uint64_t nMs = *nSec * 1000;
    if (dot == std::string::npos)
        return nMs;
    std::string strFrac = s.substr(dot + 1);
    if (!IsDigits(strFrac) || strFrac.size() > 3)
        return std::nullopt;
    strFrac.resize(3, '0');
    return nMs + std::stoull(strFrac);
}

bool EndsWith(const std::string& s, const std::string& strEnd) {
    return s.size() > strEnd.size() && s.compare(s.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
}

std::string WithoutEnd(const std::string& s, size_t nEnd) { return s.substr(0, s.size() - nEnd); }

// Minutes or seconds after an hour: two digits, below 60.
std::optional<uint64_t> ParseTwoDigits(const std::string& s) {
    if (s.size() != 2)
        return std::nullopt;
    std::optional<uint64_t> n = ParseCount(s);
    return n && *n < 60 ? n : std::nullopt;
}

// H:MM:SS[.FRAC] in ms.
std::optional<uint64_t> ParseHours(const std::string& strHours, const std::string& strMinutes,
                                   const std::string& strSeconds) {
    std::optional<uint64_t> nHours = ParseCount(strHours);
    std::optional<uint64_t> nMinutes = ParseTwoDigits(strMinutes);
    std::optional<uint64_t> nSecMs = ParseSeconds(strSeconds);
    if (!nHours || !nMinutes || !nSecMs || !ParseTwoDigits(strSeconds.substr(0, strSeconds.find('.'))))
        return std::nullopt;
    return *nHours * 3600000 + *nMinutes * 60000 + *nSecMs;
}

// MIN:SEC[.FRAC] in ms, SEC below 60.
std::optional<uint64_t> ParseMinutes(const std::string& strMinutes, const std::string& strSeconds) {
    std::optional<uint64_t> nMin = ParseCount(strMinutes);
    std::optional<uint64_t> nSecMs = ParseSeconds(strSeconds);
    if (!nMin || !nSecMs || *nSecMs >= 60000)
        return std::nullopt;
    return *nMin * 60000 + *nSecMs;
}

std::vector<std::string> SplitAtColons(const std::string& s) {
    std::vector<std::string> parts;
    size_t begin = 0;
    for (size_t colon; (colon = s.find(':', begin)) != std::string::npos; begin = colon + 1)
        parts.push_back(s.substr(begin, colon - begin));
    parts.push_back(s.substr(begin));
    return parts;
}

std::optional<uint64_t> ParseMs(const std::string& s) {
    if (EndsWith(s, "ms"))
        return ParseCount(WithoutEnd(s, 2));
    if (EndsWith(s, "s"))
        return ParseSeconds(WithoutEnd(s, 1));
    const std::vector<std::string> parts = SplitAtColons(s);
    switch (parts.size()) {
    case 1:
        return ParseSeconds(s);
    case 2:
        return ParseMinutes(parts[0], parts[1]);
    case 3:
        return ParseHours(parts[0], parts[1], parts[2]);
    default:
        return std::nullopt;
    }
}

struct STimeOption {
    const char* pszName;
    uint32_t SCutTimes::*pTime;
};
const STimeOption kTimeOptions[] = {
    {"--from", &SCutTimes::dwFrom},           {"--length", &SCutTimes::dwLength},
    {"--head-blank", &SCutTimes::dwHeadBlank}, {"--fade-in", &SCutTimes::dwFadeIn},
    {"--fade-out", &SCutTimes::dwFadeOut},     {"--tail-blank", &SCutTimes::dwTailBlank},
};

struct STextOption {
    const char* pszName;
    std::string SCliOptions::*pText;
};
const STextOption kTextOptions[] = {
    {"--prefix", &SCliOptions::strPrefix},
    {"--suffix", &SCliOptions::strSuffix},
};

struct SFlagOption {
    const char* pszName;
    const char* pszShort;
    bool SCliOptions::*pFlag;
};
const SFlagOption kFlagOptions[] = {
    {"--replace", nullptr, &SCliOptions::bReplace},
    {"--skip-existing", nullptr, &SCliOptions::bSkipExisting},
    {"--keep-going", nullptr, &SCliOptions::bKeepGoing},
    {"--quiet", "-q", &SCliOptions::bQuiet},
};

template <typename T, size_t N>
const T* FindOption(const T (&table)[N], const std::string& strName) {
    for (const T& o : table) {
        if (strName == o.pszName)
            return &o;
    }
    return nullptr;
}

const SFlagOption* FindFlag(const std::string& strName) {
    for (const SFlagOption& o : kFlagOptions) {
        if (strName == o.pszName || (o.pszShort && strName == o.pszShort))
            return &o;
    }
    return nullptr;
}

class CCommandLineParser {
public:
    explicit CCommandLineParser(const std::vector<std::string>& args) : m_args(args) {}

    SCliCommand Parse() {
        bool bOptionsEnded = false;
        for (m_nNext = 0; m_nNext < m_args.size() && m_cmd.eAction == ECliAction::Run;) {
            const std::string& strArg = m_args[m_nNext++];
            if (bOptionsEnded || strArg.size() < 2 || strArg[0] != '-')
                m_cmd.options.files.push_back(strArg);
            else if (strArg == "--")
                bOptionsEnded = true;
            else
                TakeOption(strArg);
        }
        if (m_cmd.eAction == ECliAction::Run)
            CheckAffixes();
        if (m_cmd.eAction == ECliAction::Run)
            CheckFiles();
        if (m_cmd.eAction == ECliAction::Run && m_cmd.options.bReplace && m_cmd.options.bSkipExisting)
            Refuse(TranslateText("options '--replace' and '--skip-existing' exclude each other"));
        return m_cmd;
    }

private:
    void TakeOption(const std::string& strArg) {
        if (strArg == "-h" || strArg == "--help") {
            m_cmd.eAction = ECliAction::Help;
            return;
        }
        if (strArg == "--version") {
            m_cmd.eAction = ECliAction::Version;
            return;
        }
        size_t eq = strArg.find('=');
        std::string strName = strArg.substr(0, eq);
        std::optional<std::string> value;
        if (eq != std::string::npos)
            value = strArg.substr(eq + 1);

        if (const SFlagOption* pFlag = FindFlag(strName)) {
            if (value)
                return Refuse(FillPattern(TranslateText("option '%1' takes no value"), {strName}));
            m_cmd.options.*(pFlag->pFlag) = true;
            return;
        }
        const STimeOption* pTime = FindOption(kTimeOptions, strName);
        const STextOption* pText = FindOption(kTextOptions, strName);
        if (!pTime && !pText)
            return Refuse(FillPattern(TranslateText("unknown option '%1'"), {strArg}));
        if (!value && !(value = NextValue()))
            return Refuse(FillPattern(TranslateText("option '%1' needs a value"), {strName}));
        if (pText) {
            m_cmd.options.*(pText->pText) = *value;
            return;
        }
        std::optional<uint32_t> nMs = ParseTime(*value);
        if (!nMs)
            return Refuse(FillPattern(TranslateText("invalid TIME '%1' for %2"), {*value, strName}));
        m_cmd.options.times.*(pTime->pTime) = *nMs;
    }

    std::optional<std::string> NextValue() {
        if (m_nNext >= m_args.size())
            return std::nullopt;
        return m_args[m_nNext++];
    }

    // The window's edit fields hold no more than this; the tool holds to it too.
    void CheckAffixes() {
        for (const STextOption& o : kTextOptions) {
            if ((m_cmd.options.*(o.pText)).size() > kMaxAffixBytes)
                return Refuse(FillPattern(TranslateText("%1 holds more than %2 bytes"),
                                          {o.pszName, std::to_string(kMaxAffixBytes)}));
        }
    }

    // The run passes over blank entries, as the window's list may hold them;
    // a blank FILE (an empty shell variable, say) names no file to cut.
    void CheckFiles() {
        for (const std::string& strFile : m_cmd.options.files) {
            if (TrimTrailingSpace(strFile).empty())
                return Refuse(TranslateText("an empty FILE name"));
        }
    }

    void Refuse(const std::string& strError) {
        m_cmd.eAction = ECliAction::Refuse;
        m_cmd.strError = strError;
    }

    const std::vector<std::string>& m_args;
    size_t m_nNext = 0;
    SCliCommand m_cmd;
};

}  // namespace

std::optional<uint32_t> ParseTime(const std::string& strText) {
    std::optional<uint64_t> nMs = ParseMs(strText);
    if (!nMs || *nMs > kMaxMs)
        return std::nullopt;
    return static_cast<uint32_t>(*nMs);
}

SCliCommand ParseCommandLine(const std::vector<std::string>& args) {
    return CCommandLineParser(args).Parse();
}

CutParamBlock CutParamsOf(const SCutTimes& times) {
    auto Split = [](uint32_t dwMs, int32_t& nSec, int32_t& nMs) {
        nSec = static_cast<int32_t>(dwMs / 1000);
        nMs = static_cast<int32_t>(dwMs % 1000);
    };
    CutParamBlock p;
    p.nFromMin = 0;
    p.nLengthMin = 0;
    Split(times.dwFrom, p.nFromSec, p.nFromMs);
    Split(times.dwLength, p.nLengthSec, p.nLengthMs);
    Split(times.dwHeadBlank, p.nHeadBlankSec, p.nHeadBlankMs);
    Split(times.dwFadeIn, p.nFadeInSec, p.nFadeInMs);
    Split(times.dwFadeOut, p.nFadeOutSec, p.nFadeOutMs);
    Split(times.dwTailBlank, p.nTailBlankSec, p.nTailBlankMs);
    p.nReplace = 0;
    return p;
}

std::string UsageText() {
    return TranslateText(
        "Usage: snipwright-cli [OPTIONS] [--] FILE...\n"
        "Cuts one segment out of every FILE (PCM WAV) into a new WAV file next to it,\n"
        "named PREFIX + old title + SUFFIX + \".wav\".\n"
        "\n"
        "Times, each TIME written as H:MM:SS[.FRAC], MIN:SEC[.FRAC], SEC[.FRAC],\n"
        "SEC[.FRAC]s or Nms (FRAC is 1 to 3 digits of a second: 10.5 and 10.5s are\n"
        "10 s 500 ms; 90ms is 90 ms; 1:30 is 90 s; 1:02:03 is 3723 s):\n"
        "  --from TIME         start of the segment      (default 0)\n"
        "  --length TIME       new wave length           (default 1:30)\n"
        "  --head-blank TIME   silence at the start      (default 0)\n"
        "  --fade-in TIME      fade-in after it          (default 0)\n"
        "  --fade-out TIME     fade-out before the tail  (default 4)\n"
        "  --tail-blank TIME   silence at the end        (default 1)\n"
        "The four zones lie inside the length.\n"
        "\n"
        "Naming and policy:\n"
        "  --prefix TEXT, --suffix TEXT   at least one non-empty after trimming;\n"
        "                                 each at most 5 bytes\n"
        "  --replace         replace existing output files without asking\n"
        "  --skip-existing   keep existing output files and go on with the next FILE\n"
        "                    (not together with --replace)\n"
        "  --keep-going      after a file fails, go on with the next one\n"
        "  -q, --quiet       no progress output and no closing line\n"
        "  -h, --help        show this help\n"
        "  --version         show the version\n"
        "  --                every argument after it is a FILE\n"
        "A value may also follow an equals sign: --from=10.\n"
        "\n"
        "Exit status: 0 when every file was cut (or kept by --skip-existing); 1 when\n"
        "a file failed or the run stopped at a question or a bad name; 2 when the\n"
        "input was refused.\n");
}
