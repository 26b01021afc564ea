// SPDX-License-Identifier: MIT
// The tool's own parts: TIME limits, the source list, the times in units, the
// progress line, and questions asked on a terminal (streams stand in for it).

#include "batch/BatchRun.h"
#include "cli/CliHost.h"
#include "cli/CliOptions.h"
#include "cli/SourceList.h"
#include "platform/FileCalls.h"
#include "platform/Interrupt.h"
#include "settings/CutParams.h"
#include "support/CutTimesPrint.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <csignal>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(CliTime, TakesEveryMillisecondUpTo32Bits) {
    EXPECT_EQ(ParseTime("4294967295ms"), 4294967295u);
    EXPECT_EQ(ParseTime("71582:47.295"), 4294967295u);
    EXPECT_EQ(ParseTime("4294967.295"), 4294967295u);
    EXPECT_EQ(ParseTime("71582:47.296"), std::nullopt);
    EXPECT_EQ(ParseTime("4294967.296"), std::nullopt);
    EXPECT_EQ(ParseTime("99999999999ms"), std::nullopt);
    EXPECT_EQ(ParseTime("1193:02:47.295"), 4294967295u);
    EXPECT_EQ(ParseTime("1193:02:47.296"), std::nullopt);
    EXPECT_EQ(ParseTime("4294967.295s"), 4294967295u);
    EXPECT_EQ(ParseTime("4294967.296s"), std::nullopt);
}

TEST(CliTime, FormsAcceptedAndRefused) {
    const std::pair<const char*, std::optional<uint32_t>> kCases[] = {
        // Seconds, minutes and seconds, milliseconds.
        {"7", 7000}, {"1.5", 1500}, {"10.05", 10050}, {"0.005", 5}, {"1:30", 90000}, {"1:02.25", 62250},
        {"0:59.999", 59999}, {"0001:00", 60000}, {"90ms", 90}, {"1ms", 1},
        {"", std::nullopt}, {"abc", std::nullopt}, {"1.", std::nullopt}, {".5", std::nullopt},
        {"1.2345", std::nullopt}, {"1:60", std::nullopt}, {"1:", std::nullopt}, {":5", std::nullopt},
        {"5 ms", std::nullopt}, {"5.5ms", std::nullopt}, {"-1", std::nullopt}, {"1e3", std::nullopt},
        {"4294967296ms", std::nullopt},
        // Hours, and a seconds suffix.
        {"1:02:03.5", 3723500}, {"0:00:00", 0},       {"10:59:59.999", 39599999}, {"100:00:00", 360000000},
        {"0:01:02.5", 62500},   {"10s", 10000},       {"1.5s", 1500},             {"0.001s", 1},
        {"1:02:03", 3723000},
        // Minutes and seconds after an hour are two digits below 60.
        {"1:2:3", std::nullopt}, {"1:2:03", std::nullopt}, {"1:02:3", std::nullopt}, {"1:60:00", std::nullopt},
        {"1:00:60", std::nullopt}, {"1:02:03:04", std::nullopt}, {":02:03", std::nullopt}, {"1:02:03.", std::nullopt},
        {"1:02:03.5s", std::nullopt}, {"1:30s", std::nullopt}, {"s", std::nullopt}, {"1.5 s", std::nullopt},
        {"1s5", std::nullopt}, {"1ss", std::nullopt}, {"1.5ms", std::nullopt},
    };
    for (const auto& [pszTime, dwMs] : kCases) {
        SCOPED_TRACE(pszTime);
        EXPECT_EQ(ParseTime(pszTime), dwMs);
    }
}

// Each time in its own field, up to the largest, whatever form it was given in.
TEST(CliTime, TheRunGetsTheMillisecondsAsGiven) {
    const SCliCommand cmd = ParseCommandLine({"--from", "4294967295ms", "--length", "1:02:03.004", "--head-blank",
                                              "59.999", "--fade-in", "60000ms", "--fade-out", "1", "--tail-blank",
                                              "0", "a.wav"});
    ASSERT_EQ(cmd.eAction, ECliAction::Run) << cmd.strError;
    SCliStreams io{std::cin, std::cout, std::cerr, false, false};
    CCliHost host(cmd.options, io);
    EXPECT_EQ(host.ReadControls().times, (SCutTimes{4294967295u, 3723004, 59999, 60000, 1000, 0}));
}

TEST(CliTime, DefaultsAreTheWindowsDefaults) {
    SCliStreams io{std::cin, std::cout, std::cerr, false, false};
    CCliHost host(SCliOptions{}, io);
    const SRunInputs inputs = host.ReadControls();
    EXPECT_FALSE(inputs.bReplace);
    EXPECT_EQ(inputs.times, ComputeCutTimes(CutParamBlock()));
    // The help names them.
    EXPECT_EQ(inputs.times, (SCutTimes{0, 90000, 0, 0, 4000, 1000}));
}

// The command line as GNU tools take it: short options bundled, long ones
// shortened to any beginning of their own, values after '=' or apart, FILEs
// anywhere, and after "--" only FILEs.
TEST(CliCommandLine, TakesOptionsAsGnuToolsDo) {
    struct SCase {
        std::vector<std::string> args;
        std::string strPrefix;
        bool bQuiet;
        int nJobs;
        uint32_t dwFrom;
        std::vector<std::string> files;
    };
    const SCase kCases[] = {
        {{"-qj", "2", "--pre", "c_", "a.wav"}, "c_", true, 2, 0, {"a.wav"}},
        {{"-qj2", "--prefix=c_", "a.wav"}, "c_", true, 2, 0, {"a.wav"}},
        {{"a.wav", "--fr", "1:30", "--pre=c_", "b.wav"}, "c_", false, 1, 90000, {"a.wav", "b.wav"}},
        {{"--pre", "c_", "--", "-q", "--from", "a.wav"}, "c_", false, 1, 0, {"-q", "--from", "a.wav"}},
        {{"--prefix", "-q", "-", "--jobs=0"}, "-q", false, 0, 0, {"-"}},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const SCliCommand cmd = ParseCommandLine(c.args);
        ASSERT_EQ(cmd.eAction, ECliAction::Run) << cmd.strError;
        EXPECT_EQ(cmd.options.strPrefix, c.strPrefix);
        EXPECT_EQ(cmd.options.bQuiet, c.bQuiet);
        EXPECT_EQ(cmd.options.nJobs, c.nJobs);
        EXPECT_EQ(cmd.options.times.dwFrom, c.dwFrom);
        EXPECT_EQ(cmd.options.files, c.files);
    }
    const SCliCommand list = ParseCommandLine({"-0q", "--files", "names", "--suf", "_c"});
    EXPECT_EQ(list.eAction, ECliAction::Run) << list.strError;
    EXPECT_TRUE(list.options.bNullSeparated && list.options.bQuiet);
    EXPECT_EQ(list.options.filesFrom, "names");
    EXPECT_EQ(list.options.strSuffix, "_c");
    // The first of help and version decides, and ends the reading there.
    EXPECT_EQ(ParseCommandLine({"--hel", "--frm"}).eAction, ECliAction::Help);
    EXPECT_EQ(ParseCommandLine({"-qh"}).eAction, ECliAction::Help);
    EXPECT_EQ(ParseCommandLine({"--vers", "--help"}).eAction, ECliAction::Version);
}

TEST(CliSourceList, TrimsNamesTheFolderAndDropsRepeats) {
    CTempDir dir;
    const std::string a = dir / "a.wav";
    WriteBytes(a, Bytes{1});
    // A trailing blank goes only where the trimmed name is a file: "/x/c.wav "
    // may be a file of its own.
    EXPECT_EQ(MakeSourceList({"x.wav", "./x.wav", a, a + " \t", "sub/b.wav", "sub/b.wav", "X.wav", "/x/c.wav",
                              "/x/c.wav "}),
              (std::vector<std::string>{"./x.wav", a, "sub/b.wav", "./X.wav", "/x/c.wav", "/x/c.wav "}));
}

TEST(CliProgress, LineShowsNumbersNameAndBar) {
    struct SCase {
        int32_t nDone, nTotal;
        const char* pszName;
        int64_t nBytesDone, nBytesTotal;
        const char* pszLine;
    };
    const SCase kCases[] = {
        {3, 10, "cut_take.wav", 0, 0, "3/10 cut_take.wav [....................]"},
        {1, 2, "cut_take.wav", 0, 400, "1/2 cut_take.wav [....................]   0%"},
        {1, 2, "cut_take.wav", 100, 400, "1/2 cut_take.wav [#####...............]  25%"},
        {2, 2, "cut_take.wav", 400, 400, "2/2 cut_take.wav [####################] 100%"},
        // Held to the bar whatever it is handed.
        {2, 2, "cut_take.wav", 900, 400, "2/2 cut_take.wav [####################] 100%"},
        // Several cuts at once: the files done, the bytes of all under way.
        {17, 2000, "", 300, 1200, "17/2000 [#####...............]  25%"},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszLine);
        EXPECT_EQ(FormatProgressLine(c.nDone, c.nTotal, c.pszName, c.nBytesDone, c.nBytesTotal), c.pszLine);
    }
}

TEST(CliWarning, ShortSegmentsSayWhereTheAudioEnds) {
    const struct {
        SShortSegment note;
        const char* pszLine;
    } kCases[] = {
        {{EShortSegment::StartsAfterEnd, "cut_take.wav", 10000, 0},
         "snipwright-cli: warning: cut_take.wav: the segment starts after the end of the audio (0:10.000); "
         "the new file holds no samples"},
        {{EShortSegment::StartsAfterEnd, "c.wav", 0, 0},
         "snipwright-cli: warning: c.wav: the segment starts after the end of the audio (0:00.000); "
         "the new file holds no samples"},
        {{EShortSegment::EndsEarly, "cut_take.wav", 12500, 2500},
         "snipwright-cli: warning: cut_take.wav: the audio ends 0:02.500 into the segment; "
         "the new file is shorter than the length"},
        {{EShortSegment::EndsEarly, "c.wav", 4000000, 3723005, "sub/c.wav"},
         "snipwright-cli: warning: sub/c.wav: the audio ends 1:02:03.005 into the segment; "
         "the new file is shorter than the length"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszLine);
        EXPECT_EQ(FormatShortSegmentLine(c.note), c.pszLine);
    }
}

TEST(CliWarning, AudioTimesAsTheyAreWritten) {
    const std::pair<uint64_t, const char*> kCases[] = {
        {0, "0:00.000"},          {999, "0:00.999"},         {61005, "1:01.005"},
        {3599999, "59:59.999"},   {3600000, "1:00:00.000"},  {4294967295, "1193:02:47.295"},
        {360000000000, "100000:00:00.000"},
    };
    for (const auto& [nMs, pszText] : kCases)
        EXPECT_EQ(FormatAudioTime(nMs), pszText) << nMs;
    // The whole seconds alone, as a coarse ruler labels them.
    const std::pair<uint64_t, const char*> kSeconds[] = {
        {0, "0:00"}, {59999, "0:59"}, {3599999, "59:59"}, {3600000, "1:00:00"}, {6300500, "1:45:00"},
    };
    for (const auto& [nMs, pszText] : kSeconds)
        EXPECT_EQ(FormatAudioTime(nMs, false), pszText) << nMs;
}

TEST(CliFailure, TheSystemsReasonFollowsTheText) {
    EXPECT_EQ(FailureWithReason("error of wavefile writing.", ENOSPC),
              "error of wavefile writing. (No space left on device)");
    EXPECT_EQ(FailureWithReason("wavefile create error. bad filename?", EACCES),
              "wavefile create error. bad filename? (Permission denied)");
    EXPECT_EQ(FailureWithReason("Not a waveform-audio file.", 0), "Not a waveform-audio file.");
}

TEST(CliQuestion, TypedAnswersAndTheEmptyLineTakesTheDefault) {
    const struct {
        const char* pszLine;
        EMsgButton eDefault;
        std::optional<EMsgButton> answer;
    } kCases[] = {
        {"", EMsgButton::Yes, EMsgButton::Yes}, {"", EMsgButton::No, EMsgButton::No},
        {"y", EMsgButton::No, EMsgButton::Yes}, {"YES", EMsgButton::No, EMsgButton::Yes},
        {"n", EMsgButton::Yes, EMsgButton::No}, {"No", EMsgButton::Yes, EMsgButton::No},
        {"maybe", EMsgButton::Yes, std::nullopt}, {" y", EMsgButton::No, std::nullopt},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszLine);
        EXPECT_EQ(ParseAnswer(c.pszLine, c.eDefault), c.answer);
    }
}

const SBatchMessage kReplaceQuestion{EBatchMessage::ReplaceQuestion, "This file already exists.", "Warning",
                                     EMsgStyle::Question, "x.wav", "Replace existing file?"};
const SBatchMessage kGoOnQuestion{EBatchMessage::CutFailed, "Not a waveform-audio file.", "error",
                                  EMsgStyle::Question, "a.wav", "続けますか？"};

// The question that would replace a file keeps it on a bare Enter, as cp -i
// does; the one after a failed file goes on.
TEST(CliQuestion, TerminalAsksUntilTheAnswerIsClear) {
    struct SCase {
        const SBatchMessage* pQuestion;
        const char* pszTyped;
        EMsgButton answer;
        int nPrompts;
    };
    const std::string strReplace = "snipwright-cli: x.wav: This file already exists. Replace existing file? [y/N] ";
    const std::string strGoOn = "snipwright-cli: a.wav: Not a waveform-audio file. 続けますか？ [Y/n] ";
    const SCase kCases[] = {
        {&kReplaceQuestion, "\n", EMsgButton::No, 1},
        {&kReplaceQuestion, "y\n", EMsgButton::Yes, 1},
        {&kReplaceQuestion, "maybe\nn\n", EMsgButton::No, 2},
        {&kReplaceQuestion, "", EMsgButton::No, 1},  // input ends: nobody to say yes
        {&kGoOnQuestion, "\n", EMsgButton::Yes, 1},
        {&kGoOnQuestion, "maybe\nn\n", EMsgButton::No, 2},
        {&kGoOnQuestion, "", EMsgButton::No, 1},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszTyped);
        std::istringstream in(c.pszTyped);
        std::ostringstream out, err;
        CCliHost host(SCliOptions{}, {in, out, err, true, false});
        EXPECT_EQ(host.ShowMessage(*c.pQuestion), c.answer);
        const std::string& strPrompt = c.pQuestion == &kReplaceQuestion ? strReplace : strGoOn;
        std::string strErr = err.str();
        int nPrompts = 0;
        for (size_t at = strErr.find(strPrompt); at != std::string::npos; at = strErr.find(strPrompt, at + 1))
            ++nPrompts;
        EXPECT_EQ(nPrompts, c.nPrompts) << strErr;
    }
}

TEST(CliProgress, TerminalShowsTheRunInOneLine) {
    CTempDir dir;
    WriteBytes(dir / "take.wav", MakeWav(1, 1000, 8, RampBytes(3000)));
    for (bool bQuiet : {false, true}) {
        SCOPED_TRACE(bQuiet ? "quiet" : "shown");
        std::istringstream in;
        std::ostringstream out, err;
        SCliOptions options;
        options.strPrefix = "cut_";
        options.times = {0, 2000, 0, 0, 0, 0};
        options.bQuiet = bQuiet;
        options.bReplace = true;
        options.files = {dir / "take.wav"};
        CCliHost host(options, {in, out, err, false, true});
        EXPECT_EQ(RunBatch(host).eEnd, EBatchEnd::Finished);
        if (bQuiet) {
            EXPECT_EQ(out.str(), "");
            continue;
        }
        const std::string strOut = out.str();
        EXPECT_NE(strOut.find("\r\033[K1/1 cut_take.wav [....................]"), std::string::npos);
        EXPECT_NE(strOut.find("1/1 cut_take.wav [####################] 100%"), std::string::npos);
        // The line is wiped before the finishing text, which ends the output.
        const std::string strEnd = "\r\033[K終了しました。\n";
        ASSERT_GE(strOut.size(), strEnd.size());
        EXPECT_EQ(strOut.substr(strOut.size() - strEnd.size()), strEnd);
        EXPECT_EQ(err.str(), "");
    }
}

// The hidden temporary files in strFolder that hold bytes already.
int TemporaryFilesWritten(const std::string& strFolder) {
    int nFiles = 0;
    for (const std::string& strName : ListFolder(strFolder)) {
        struct stat st {};
        nFiles += strName[0] == '.' && ::stat((strFolder + "/" + strName).c_str(), &st) == 0 && st.st_size > 0;
    }
    return nFiles;
}

int RefuseUnnamed(int) {
    errno = EOPNOTSUPP;
    return -1;
}

// Where the file system makes no nameless files, each cut under way has its
// hidden temporary file: an interruption removes all of them, whichever thread
// writes each, and an older output stays as it was.
// Four hour-long sources cut side by side, each to its hidden temporary
// file, in a child with the tool's handlers; an older output of the first.
class CFourCutsUnderWay {
public:
    CFourCutsUnderWay() {
        m_options.strPrefix = "c_";
        m_options.times = {0, 3500000, 0, 3000000, 0, 0};
        m_options.bReplace = true;
        m_listing = {"c_long0.wav"};
        for (const char* pszName : {"long0.wav", "long1.wav", "long2.wav", "long3.wav"}) {
            WriteHourLongSource(dir / pszName);
            m_options.files.push_back(dir / pszName);
            m_listing.push_back(pszName);
        }
        WriteBytes(dir / "c_long0.wav", kOld);
    }

    // The child's progress line, as on a terminal, goes to fdProgress; the
    // child closes fdNotItsOwn.
    pid_t Start(int fdProgress = -1, int fdNotItsOwn = -1) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (fdNotItsOwn >= 0)
                ::close(fdNotItsOwn);
            SFileCalls named = FileCalls();
            named.openUnnamed = RefuseUnnamed;
            CScopedFileCalls calls(named);
            InstallInterruptCleanup();
            InstallBrokenPipeCleanup();
            std::istringstream in;
            std::ostringstream out, err;
            if (fdProgress >= 0 && ::dup2(fdProgress, STDOUT_FILENO) < 0)
                ::_exit(127);
            CCliHost host(m_options, {in, fdProgress >= 0 ? std::cout : out, err, false, fdProgress >= 0});
            RunBatch(host, 4);
            ::_exit(0);
        }
        // Once each has written bytes.
        while (pid > 0 && TemporaryFilesWritten(dir.Path()) < 4 && ::waitpid(pid, nullptr, WNOHANG) == 0)
            ::usleep(1000);
        return pid;
    }

    // The child ended with nExit, removing every temporary file and leaving
    // the older output as it was.
    void ExpectEndedCleanly(pid_t pid, int nExit) {
        int nStatus = 0;
        ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == nExit) << nStatus;
        EXPECT_EQ(dir.List(), m_listing);
        EXPECT_EQ(ReadBytes(dir / "c_long0.wav"), kOld);
    }

    CTempDir dir;

private:
    const Bytes kOld{'o', 'l', 'd'};
    SCliOptions m_options;
    std::vector<std::string> m_listing;
};

TEST(CliJobs, AnInterruptRemovesTheTemporaryFileOfEveryCutUnderWay) {
    CFourCutsUnderWay cuts;
    const pid_t pid = cuts.Start();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    cuts.ExpectEndedCleanly(pid, 128 + SIGTERM);
}

// The progress line's reader goes away (| head -c 1): the next line written
// breaks the pipe, which ends the tool as SIGTERM does.
TEST(CliJobs, ABrokenPipeRemovesTheTemporaryFileOfEveryCutUnderWay) {
    CFourCutsUnderWay cuts;
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = cuts.Start(fds[1], fds[0]);
    ::close(fds[1]);
    ASSERT_GT(pid, 0);
    char c = 0;
    EXPECT_EQ(::read(fds[0], &c, 1), 1);
    ::close(fds[0]);
    cuts.ExpectEndedCleanly(pid, 128 + SIGPIPE);
}

// A host whose progress, at its first bytes, has another program cut the
// source short: the hook between two pieces of the cut.
class CCutShortHost : public CCliHost {
public:
    CCutShortHost(const SCliOptions& options, const SCliStreams& streams, std::string strSource)
        : CCliHost(options, streams), m_strSource(std::move(strSource)) {}

    void UpdateProgress() override {
        if (m_nBytesDone > 0 && !m_bCutShort)
            m_bCutShort = ::truncate(m_strSource.c_str(), 100000) == 0;
        CCliHost::UpdateProgress();
    }

    bool m_bCutShort = false;

private:
    std::string m_strSource;
};

// The new file would come out shorter than asked without a word: the cut
// fails instead, saying so under the source's name, and the older output
// stays.
TEST(CliRun, ASourceCutShortWhileItIsCutFailsAndKeepsTheOlderOutput) {
    CTempDir dir;
    WriteBytes(dir / "take.wav", MakeWav(1, 8000, 8, RampBytes(2000000)));  // 250 s
    const Bytes kOld{'o', 'l', 'd'};
    WriteBytes(dir / "c_take.wav", kOld);
    SCliOptions options;
    options.strPrefix = "c_";
    options.times = {0, 200000, 0, 0, 0, 0};
    options.bReplace = true;
    options.files.push_back(dir / "take.wav");
    std::istringstream in;
    std::ostringstream out, err;
    CCutShortHost host(options, {in, out, err, false, false}, dir / "take.wav");
    EXPECT_EQ(ExitStatusOf(RunBatch(host)), 1);
    EXPECT_TRUE(host.m_bCutShort);
    EXPECT_EQ(err.str(), "snipwright-cli: " + (dir / "take.wav") +
                             ": The wave file changed while it was read: it came up short.\n");
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"c_take.wav", "take.wav"}));
    EXPECT_EQ(ReadBytes(dir / "c_take.wav"), kOld);
}

}  // namespace
