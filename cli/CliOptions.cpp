// SPDX-License-Identifier: MIT
#include "cli/CliOptions.h"

#include "batch/ShortSegment.h"
#include "paths/Text.h"
#include "res/Translation.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <getopt.h>
#include <limits>

namespace {
// The largest time a cut can hold, since SCutTimes keeps its times in 32 bits. It is 64 bits wide
// itself, so a parsed total is compared before anything is narrowed.
constexpr uint64_t kMaxMs = std::numeric_limits<uint32_t>::max();
// Ten digits bound the later arithmetic as well: even 9999999999 hours is about 3.6e16 ms, far
// inside 64 bits, so no product or sum below can wrap. The count includes leading zeros, so an
// eleven-digit "00000000001" is refused.
constexpr size_t kMaxDigits = 10;  // more than any time in range needs

// Compares with '0' and '9' directly, so the result does not depend on the locale. An empty string
// is refused, as are the sign and the leading space that std::stoull would let through.
bool IsDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The digit and length checks come first because std::stoull throws on text without a number and
// on overflow; after them it can do neither.
std::optional<uint64_t> ParseCount(const std::string& s) {
    if (!IsDigits(s) || s.size() > kMaxDigits)
        return std::nullopt;
    return std::stoull(s);
}

// SEC[.FRAC] in ms.
std::optional<uint64_t> ParseSeconds(const std::string& s) {
    // Without a dot, find gives npos and substr takes the whole text as seconds. A dot needs
    // digits on both sides: ".5" fails at the empty seconds, "10." at the empty fraction.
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
    // Zeros are added on the right, since the digits are tenths, hundredths and thousandths: for
    // "10.5" the "5" becomes "500" and the result is 10000 + 500 = 10500 ms, while "10.05" gives
    // 10050.
    strFrac.resize(3, '0');
    return nMs + std::stoull(strFrac);
}

// The text must be longer than the ending, so a bare "s" or "ms" does not count as a number with a
// unit.
bool EndsWith(const std::string& s, const std::string& strEnd) {
    return s.size() > strEnd.size() && s.compare(s.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
}

// nEnd is a count of bytes and must not exceed the size, or the subtraction would wrap; ParseMs
// calls this only after EndsWith has matched.
std::string WithoutEnd(const std::string& s, size_t nEnd) { return s.substr(0, s.size() - nEnd); }

// Minutes or seconds after an hour: two digits, below 60.
std::optional<uint64_t> ParseTwoDigits(const std::string& s) {
    // The length is checked apart from the value, so "5" is refused where "05" passes; 59 is the
    // highest value accepted.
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
    // The seconds are read twice: once with their fraction for the value, once without it for the
    // two-digit rule. "1:02:03.5" passes because "03" does, whereas "1:02:3" is refused.
    if (!nHours || !nMinutes || !nSecMs || !ParseTwoDigits(strSeconds.substr(0, strSeconds.find('.'))))
        return std::nullopt;
    // For "1:02:03" this is 3600000 + 120000 + 3000 = 3723000 ms. The hours have no limit of their
    // own here; ParseTime checks the total.
    return *nHours * 3600000 + *nMinutes * 60000 + *nSecMs;
}

// MIN:SEC[.FRAC] in ms, SEC below 60.
std::optional<uint64_t> ParseMinutes(const std::string& strMinutes, const std::string& strSeconds) {
    std::optional<uint64_t> nMin = ParseCount(strMinutes);
    std::optional<uint64_t> nSecMs = ParseSeconds(strSeconds);
    // The bound is on milliseconds, so 59.999 passes and 60 does not. Unlike the form with hours,
    // one digit is enough for the seconds: "1:5" is 65000 ms. The minutes may pass 59, so "90:00"
    // is 5400000 ms.
    if (!nMin || !nSecMs || *nSecMs >= 60000)
        return std::nullopt;
    return *nMin * 60000 + *nSecMs;
}

// Gives one part more than there are colons, empty parts included: "1:" yields "1" and "", and the
// empty part is then refused as a number. An empty text yields one empty part.
std::vector<std::string> SplitAtColons(const std::string& s) {
    std::vector<std::string> parts;
    size_t begin = 0;
    for (size_t colon; (colon = s.find(':', begin)) != std::string::npos; begin = colon + 1)
        parts.push_back(s.substr(begin, colon - begin));
    parts.push_back(s.substr(begin));
    return parts;
}

// Chooses the form by the ending first and by the number of colons after that. A unit excludes
// colons: "1:30s" goes to ParseSeconds as "1:30" and is refused. Milliseconds take no fraction, so
// "1.5ms" is refused too.
std::optional<uint64_t> ParseMs(const std::string& s) {
    // Must be tested before "s", which "90ms" also ends with; the other way round, "90m" would be
    // read as seconds and refused.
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

// The options as getopt_long takes them: each long option's value is its
// short letter, or a number past every letter for one without.
enum : int {
    // Starts above any value of an unsigned char, so these numbers cannot collide with a short
    // letter or with the ':' and '?' that getopt_long returns for errors.
    kFrom = 256,
    kLength,
    kHeadBlank,
    kFadeIn,
    kFadeOut,
    kTailBlank,
    kPrefix,
    kSuffix,
    kReplace,
    kSkipExisting,
    kKeepGoing,
    kFilesFrom,
    kFormat,
    kQuality,
    kVersion,
};
// A new option needs a row here and either a case in TakeOption or a row in kFlagOptions or
// kTimeOptions; without the second it would be accepted and have no effect. The row of nulls ends
// the table for getopt_long and for the loops below.
const option kLongOptions[] = {
    {"from", required_argument, nullptr, kFrom},
    {"length", required_argument, nullptr, kLength},
    {"head-blank", required_argument, nullptr, kHeadBlank},
    {"fade-in", required_argument, nullptr, kFadeIn},
    {"fade-out", required_argument, nullptr, kFadeOut},
    {"tail-blank", required_argument, nullptr, kTailBlank},
    {"prefix", required_argument, nullptr, kPrefix},
    {"suffix", required_argument, nullptr, kSuffix},
    {"replace", no_argument, nullptr, kReplace},
    {"skip-existing", no_argument, nullptr, kSkipExisting},
    {"keep-going", no_argument, nullptr, kKeepGoing},
    {"quiet", no_argument, nullptr, 'q'},
    {"jobs", required_argument, nullptr, 'j'},
    {"files-from", required_argument, nullptr, kFilesFrom},
    {"format", required_argument, nullptr, kFormat},
    {"quality", required_argument, nullptr, kQuality},
    {"null", no_argument, nullptr, '0'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};
// ':' first: a missing value is told apart from an unknown option.
const char kShortOptions[] = ":hqj:0";

// Ties an option to the SCutTimes field it sets through a pointer to member, so one TakeTime
// serves all the times.
struct STimeOption {
    int nOption;
    uint32_t SCutTimes::*pTime;
};
// These options share one syntax and one range; fields without a row keep the default that
// SCliOptions gives them.
const STimeOption kTimeOptions[] = {
    {kFrom, &SCutTimes::dwFrom},         {kLength, &SCutTimes::dwLength},   {kHeadBlank, &SCutTimes::dwHeadBlank},
    {kFadeIn, &SCutTimes::dwFadeIn},     {kFadeOut, &SCutTimes::dwFadeOut}, {kTailBlank, &SCutTimes::dwTailBlank},
};

// The same scheme for options without a value: giving one sets its field to true, and no option
// sets it back.
struct SFlagOption {
    int nOption;
    bool SCliOptions::*pFlag;
};
// The fields named here start out false in SCliOptions. Giving a flag twice is the same as giving
// it once.
const SFlagOption kFlagOptions[] = {
    {kReplace, &SCliOptions::bReplace}, {kSkipExisting, &SCliOptions::bSkipExisting},
    {kKeepGoing, &SCliOptions::bKeepGoing}, {'q', &SCliOptions::bQuiet}, {'0', &SCliOptions::bNullSeparated},
};

// "--from" for kFrom: an option is named by its whole long name.
std::string LongName(int nOption) {
    for (const option* p = kLongOptions; p->name; ++p) {
        if (p->val == nOption)
            return std::string("--") + p->name;
    }
    return std::string("-") + static_cast<char>(nOption);
}

// Looks at the first two characters only, so the text may still carry a "=VALUE" part or be a
// shortened name.
bool IsLongForm(const char* pszArg) { return std::strncmp(pszArg, "--", 2) == 0; }

// The long options whose names begin with the name of "--NAME[=VALUE]".
std::vector<std::string> LongOptionsStartingAs(const std::string& strArg) {
    // Skips the two dashes and stops before the equals sign: "--f=3" gives "f". Without an equals
    // sign the count is still far past the end, and substr takes the rest.
    const std::string strName = strArg.substr(2, strArg.find('=') - 2);
    std::vector<std::string> names;
    for (const option* p = kLongOptions; p->name; ++p) {
        if (std::strncmp(p->name, strName.c_str(), strName.size()) == 0)
            names.push_back(std::string("--") + p->name);
    }
    return names;
}

// Puts pszBetween between the parts and not after the last; no parts give an empty string.
std::string Joined(const std::vector<std::string>& parts, const char* pszBetween) {
    std::string s;
    for (const std::string& strPart : parts)
        s += (s.empty() ? "" : pszBetween) + strPart;
    return s;
}

// glibc's getopt_long, its own messages left out: bundled short options
// (-qj 2), abbreviations of long ones (--pre), --opt=value, and FILEs
// anywhere, up to "--", after which every argument is a FILE.
class CCommandLineParser {
public:
    // m_argv points into the strings of m_args, so those must not be changed or moved once the
    // constructor has run. The first entry stands for the program name, which getopt_long skips,
    // and the null at the end is not counted in argc.
    explicit CCommandLineParser(const std::vector<std::string>& args) : m_args(args) {
        m_argv.push_back(const_cast<char*>("snipwright-cli"));
        for (std::string& strArg : m_args)
            m_argv.push_back(strArg.data());
        m_argv.push_back(nullptr);
    }

    // Works in two stages: getopt_long's loop hands each option to TakeOption, then the remaining
    // arguments become files and the checks that need the whole command line follow. eAction
    // steers both: anything but Run ends the work. getopt_long keeps its state in globals, so two
    // parses must not run at once.
    SCliCommand Parse() {
        ::opterr = 0;
        ::optind = 0;  // glibc: start afresh, every call
        const int argc = static_cast<int>(m_argv.size() - 1);
        // The first option that asks for help or the version, or is refused, decides the outcome:
        // "-h --bogus" shows the help, "--bogus -h" is refused.
        while (m_cmd.eAction == ECliAction::Run) {
            // Reset each time round, since getopt_long writes the index only for a long option; a
            // value of 0 or more therefore means the long form was used.
            int nLongIndex = -1;
            const int nOption = ::getopt_long(argc, m_argv.data(), kShortOptions, kLongOptions, &nLongIndex);
            if (nOption == -1)
                break;
            // The option as written: its short letter, or its whole long name.
            const std::string strName =
                nLongIndex >= 0 ? LongName(nOption) : std::string("-") + static_cast<char>(nOption);
            // optarg is null for an option without a value, and a std::string must not be built
            // from null.
            TakeOption(nOption, strName, ::optarg ? std::string(::optarg) : std::string());
        }
        // Help, the version and a refusal need no files, so the checks below are left out for
        // them.
        if (m_cmd.eAction != ECliAction::Run)
            return m_cmd;
        // By now getopt_long has moved the options to the front of m_argv, so what is left from
        // optind on are the FILEs, in the order they were given.
        for (int n = ::optind; n < argc; ++n)
            m_cmd.options.files.push_back(m_argv[static_cast<size_t>(n)]);
        // Needs no test of eAction, which is still Run here. Each later check has one, so the
        // first refusal's text is not overwritten by another.
        CheckAffixes();
        if (m_cmd.eAction == ECliAction::Run)
            CheckFiles();
        if (m_cmd.eAction == ECliAction::Run && m_cmd.options.bReplace && m_cmd.options.bSkipExisting)
            Refuse(TranslateText("--replace and --skip-existing cannot be used together"));
        // Checked after the loop because the two options may come in either order.
        if (m_cmd.eAction == ECliAction::Run && m_cmd.options.bNullSeparated && !m_cmd.options.filesFrom)
            Refuse(TranslateText("--null can only be used with --files-from"));
        return m_cmd;
    }

private:
    // Options with handling of their own are cases; the rest fall through to the two tables. When
    // an option with a value is repeated, the later value replaces the earlier one.
    void TakeOption(int nOption, const std::string& strName, const std::string& strValue) {
        switch (nOption) {
        case 'h':
            m_cmd.eAction = ECliAction::Help;
            return;
        case kVersion:
            m_cmd.eAction = ECliAction::Version;
            return;
        case ':':
            return Refuse(FillPattern(TranslateText("option '%1' needs a value"), {OptionAtFault()}));
        case '?':
            return RefuseUnknown();
        case 'j':
            return TakeJobs(strName, strValue);
        case kFilesFrom:
            m_cmd.options.filesFrom = strValue;
            return;
        case kFormat:
            return TakeFormat(strName, strValue);
        case kQuality:
            return TakeQuality(strName, strValue);
        case kPrefix:
            m_cmd.options.strPrefix = strValue;
            return;
        case kSuffix:
            m_cmd.options.strSuffix = strValue;
            return;
        default:
            break;
        }
        for (const SFlagOption& o : kFlagOptions) {
            if (o.nOption == nOption) {
                m_cmd.options.*(o.pFlag) = true;
                return;
            }
        }
        for (const STimeOption& o : kTimeOptions) {
            if (o.nOption == nOption)
                return TakeTime(strName, strValue, o.pTime);
        }
    }

    // The option getopt_long stopped at, named as written: -j, or --from for --fr.
    std::string OptionAtFault() const {
        const char* pszArg = m_argv[static_cast<size_t>(::optind - 1)];
        return IsLongForm(pszArg) ? LongName(::optopt) : std::string("-") + static_cast<char>(::optopt);
    }

    // An unknown letter, an unknown or ambiguous long name, or a value given
    // to a long option that takes none.
    void RefuseUnknown() {
        const char* pszArg = m_argv[static_cast<size_t>(::optind - 1)];
        if (!IsLongForm(pszArg))
            return Refuse(FillPattern(TranslateText("unknown option '%1'"), {std::string("-") + static_cast<char>(::optopt)}));
        if (::optopt != 0)
            return Refuse(FillPattern(TranslateText("option '%1' takes no value"), {LongName(::optopt)}));
        const std::string strArg = pszArg;
        const std::string strWritten = strArg.substr(0, strArg.find('='));
        const std::vector<std::string> candidates = LongOptionsStartingAs(strArg);
        // "--fade" ends up here with --fade-in and --fade-out as candidates, listed in the table's
        // order. A shortened name that fits one option alone is accepted by getopt_long itself.
        if (candidates.size() > 1)
            return Refuse(FillPattern(TranslateText("option '%1' is ambiguous; it may stand for %2"),
                                      {strWritten, Joined(candidates, ", ")}));
        Refuse(FillPattern(TranslateText("unknown option '%1'"), {strWritten}));
    }

    // strName is used for the message and pTime for the field; on a refusal the field keeps its
    // earlier value.
    void TakeTime(const std::string& strName, const std::string& strValue, uint32_t SCutTimes::*pTime) {
        std::optional<uint32_t> nMs = ParseTime(strValue);
        if (!nMs)
            return Refuse(FillPattern(TranslateText("%1 must be a TIME of at most %2, not '%3'"),
                                      {strName, FormatAudioTime(kMaxMs), strValue}));
        m_cmd.options.times.*pTime = *nMs;
    }

    void TakeJobs(const std::string& strName, const std::string& strValue) {
        std::optional<uint64_t> nJobs = ParseCount(strValue);
        // Compared in 64 bits before the cast to int, since ten digits can exceed an int. 0 is
        // accepted and stored as it is, to stand for one per core.
        if (!nJobs || *nJobs > static_cast<uint64_t>(kMaxJobs))
            return Refuse(FillPattern(TranslateText("%1 must be a number from 0 to %2, not '%3'"),
                                      {strName, std::to_string(kMaxJobs), strValue}));
        m_cmd.options.nJobs = static_cast<int>(*nJobs);
    }

    void TakeFormat(const std::string& strName, const std::string& strValue) {
        // The name is checked while parsing, so a misspelt format is refused before any file is
        // cut; the message lists the names from OutputFormatNames().
        if (!IsOutputFormatName(strValue))
            return Refuse(FillPattern(TranslateText("%1 must be one of %2, not '%3'"),
                                      {strName, Joined(OutputFormatNames(), ", "), strValue}));
        m_cmd.options.output.strFormat = strValue;
    }

    void TakeQuality(const std::string& strName, const std::string& strValue) {
        std::optional<uint64_t> nQuality = ParseCount(strValue);
        // The limit stands here as a number and in the message as text, so the two must be changed
        // together, along with the usage text.
        if (!nQuality || *nQuality > 10)
            return Refuse(FillPattern(TranslateText("%1 must be a number from 0 to %2, not '%3'"),
                                      {strName, "10", strValue}));
        m_cmd.options.output.nQuality = static_cast<int>(*nQuality);
    }

    // The window's edit fields hold no more than this; the tool holds to it too.
    void CheckAffixes() {
        // Runs after all options are read, so the last value given is the one that counts.
        // --prefix comes first in the table and is the one reported when both are too long.
        const std::pair<const char*, const std::string*> kAffixes[] = {
            {"--prefix", &m_cmd.options.strPrefix},
            {"--suffix", &m_cmd.options.strSuffix},
        };
        for (const auto& [pszName, pText] : kAffixes) {
            // Counts bytes, not characters, and before any trimming: a letter that takes two bytes
            // in UTF-8 counts twice, and trailing spaces count as well.
            if (pText->size() > kMaxAffixBytes)
                return Refuse(FillPattern(TranslatePlural("%1 must be at most %2 byte long, not '%3'",
                                                          "%1 must be at most %2 bytes long, not '%3'",
                                                          kMaxAffixBytes),
                                          {pszName, std::to_string(kMaxAffixBytes), *pText}));
        }
    }

    // The run passes over blank entries, as the window's list may hold them;
    // a blank FILE (an empty shell variable, say) names no file to cut.
    void CheckFiles() {
        // Covers the FILE arguments alone; the names inside the --files-from list are not read
        // during parsing.
        for (const std::string& strFile : m_cmd.options.files) {
            if (TrimTrailingSpace(strFile).empty())
                return Refuse(TranslateText("a FILE argument is empty or blank"));
        }
    }

    // Records the refusal instead of throwing. Changing eAction ends the loop in Parse and skips
    // the remaining checks; options taken before it stay in m_cmd. It returns void, so callers can
    // write "return Refuse(...)" to leave at once.
    void Refuse(const std::string& strError) {
        m_cmd.eAction = ECliAction::Refuse;
        m_cmd.strError = strError;
    }

    std::vector<std::string> m_args;  // getopt_long reorders m_argv, not these
    // Not const, because getopt_long takes char* const[] and rearranges the pointers in place.
    std::vector<char*> m_argv;
    // Filled in step by step and returned by Parse; its eAction starts as Run, which the loop
    // depends on.
    SCliCommand m_cmd;
};

}  // namespace

// Applies the 32-bit limit once for all the forms: "4294967295ms" and "1193:02:47.295" are the
// same highest time, and one millisecond more gives nothing.
std::optional<uint32_t> ParseTime(const std::string& strText) {
    std::optional<uint64_t> nMs = ParseMs(strText);
    if (!nMs || *nMs > kMaxMs)
        return std::nullopt;
    return static_cast<uint32_t>(*nMs);
}

// The parser lives for this one call. The result is returned by value and holds its own strings,
// so nothing in it points into the parser's arguments.
SCliCommand ParseCommandLine(const std::vector<std::string>& args) {
    return CCommandLineParser(args).Parse();
}

// The limits and defaults are written out by hand: the 5 bytes repeat kMaxAffixBytes and the 10
// repeats TakeQuality's bound, so a change there must be made here too. The whole help goes to
// TranslateText as a single text.
std::string UsageText() {
    return TranslateText(
        "Usage: snipwright-cli [OPTIONS] [--] FILE...\n"
        "       snipwright-cli [OPTIONS] --files-from LIST [--] [FILE...]\n"
        "Cuts one segment out of every FILE (PCM WAV, FLAC, AIFF, W64, CAF, Ogg, Opus,\n"
        "MP3, ...) into a new file next to it, named PREFIX + old title + SUFFIX + the\n"
        "format's extension (\".wav\", \".flac\", ...); by default in FILE's own format.\n"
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
        "  --format NAME     write the new files as wav, flac, aiff, w64, caf, ogg, opus\n"
        "                    or mp3, whatever the FILEs are\n"
        "  --quality N       for ogg, opus and mp3: 0 (smallest) to 10 (best; default 7)\n"
        "  -q, --quiet       no progress output and no closing line\n"
        "  -h, --help        show this help\n"
        "  --version         show the version\n"
        "  --                every argument after it is a FILE\n"
        "\n"
        "Batches:\n"
        "  -j, --jobs N        cut up to N files at the same time (default 1; 0: one per\n"
        "                      core); with more than one nothing is asked, as without\n"
        "                      a terminal\n"
        "  --files-from LIST   also cut the FILEs that LIST names, one per line (\"-\":\n"
        "                      standard input)\n"
        "  -0, --null          the names in LIST each end with a NUL byte instead\n"
        "\n"
        "A value may also follow an equals sign: --from=10. A long option may be\n"
        "shortened to any beginning that no other shares (--pre for --prefix), and\n"
        "short options may be written together (-qj 2).\n"
        "\n"
        "Exit status: 0 when every file was cut (or kept by --skip-existing); 1 when\n"
        "a file failed or the run stopped at a question or a bad name; 2 when the\n"
        "input was refused.\n");
}
