// SPDX-License-Identifier: MIT
// snipwright-cli run as a program in a temporary folder, standard input not a
// terminal: options, TIME forms, naming, the answers the options give, exit
// status and messages.

#include "engine/WaveClipper.h"
#include "support/MoFile.h"
#include "support/ShownLanguage.h"
#include "support/SmallTmpfs.h"
#include "support/SoundFixture.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the built command line tool as a child process and judges it from outside: by its exit
// status, its two output streams and the files it leaves. CToolProcess forks, redirects and starts
// the program, and its Wait collects the result; the fixture's Run and RunTool wrap both steps for
// tests that need nothing in between. Tests that interrupt the tool keep the process object, poll
// /proc until a new file holds bytes, send the signal, and only then wait. Expected audio comes
// from the engine called directly in the test process, or from a second run with other options
// whose folder must match.
const char kFinishedLine[] = "終了しました。\n";

// The -1 stays when the tool could not be started or was ended by a signal, and no real exit
// status equals it, so a check against 0, 1 or 2 then fails too.
struct SToolRun {
    int nExit = -1;
    std::string strOut;
    std::string strErr;
};

std::string ReadText(const std::string& strPath) {
    Bytes b = ReadBytes(strPath);
    return std::string(b.begin(), b.end());
}

// The tool (or another program given by name, found on the PATH) started in
// strFolder with stdin from strInput, its output captured; its standard output
// goes to fdOut instead when one is given. With a locale, the tool starts as a
// user whose LANG names it, nothing else set; else HOME, where GNU parallel
// keeps its files, is a folder of its own.
class CToolProcess {
public:
    CToolProcess(const std::string& strFolder, const std::vector<std::string>& args, int fdOut = -1,
                 const char* pszLocale = nullptr, const std::string& strInput = "/dev/null",
                 const char* pszProgram = SNIP_CLI_PATH)
        : m_strOut(m_capture / "out"), m_strErr(m_capture / "err") {
        // execvp wants pointers to non-const char but does not write through them. The array only
        // borrows the strings in args; the child can rely on them because fork gives it its own
        // copy of the memory.
        std::vector<char*> argv{const_cast<char*>(pszProgram)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // The argument array must end in a null pointer, or execvp would read past it.
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            // All three files are opened before chdir, so a relative input path is taken from the
            // test's folder, not from the tool's. The child creates the capture files itself,
            // which is why they may be read only after it has ended.
            int in = ::open(strInput.c_str(), O_RDONLY);
            int out = ::open(m_strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = ::open(m_strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // When fdOut is given, the capture file for standard output still exists but stays
            // empty, so Wait reports an empty strOut. A failed step leaves through _exit, not
            // exit: the child is a copy of the test program and must not flush its buffers or run
            // its exit handlers. The status is 127, as a shell gives for a command it cannot
            // start.
            if (in < 0 || out < 0 || err < 0 || ::chdir(strFolder.c_str()) != 0 || ::dup2(in, 0) < 0 ||
                ::dup2(fdOut >= 0 ? fdOut : out, 1) < 0 || ::dup2(err, 2) < 0 ||
                ::setenv("HOME", m_capture.Path().c_str(), 1) != 0)
                ::_exit(127);
            if (pszLocale)
                StartAsUserOf(pszLocale);
            ::execvp(pszProgram, argv.data());
            ::_exit(127);
        }
    }

    // For signals and for polling while the tool runs. A poll with waitpid that finds the tool
    // ended also collects it, and a later Wait then records a failure, since there is no child
    // left to wait for.
    pid_t Pid() const { return m_pid; }

    // Waits for the end; the exit status is -1 when the tool did not exit by itself.
    SToolRun Wait() {
        SToolRun run;
        int nStatus = 0;
        // Three things fail here: fork gave no child, the child was already collected, or it ended
        // by a signal. A tool that handles a signal and exits with 128 plus its number passes,
        // because that is an ordinary exit.
        if (m_pid < 0 || ::waitpid(m_pid, &nStatus, 0) != m_pid || !WIFEXITED(nStatus)) {
            ADD_FAILURE() << "the tool did not run to its end";
            return run;
        }
        run.nExit = WEXITSTATUS(nStatus);
        // Read only now, when the child can write no more, so the text is complete.
        run.strOut = ReadText(m_strOut);
        run.strErr = ReadText(m_strErr);
        return run;
    }

private:
    // Must stay declared before the two paths: members are initialized in the order of
    // declaration, and the paths are built from this folder. It is removed with the object, so the
    // captured text has to be read before then.
    CTempDir m_capture;
    std::string m_strOut, m_strErr;
    pid_t m_pid = -1;
};

SToolRun RunTool(const std::string& strFolder, const std::vector<std::string>& args,
                 const char* pszLocale = nullptr, const std::string& strInput = "/dev/null") {
    // The temporary object lives to the end of the full expression, so its capture folder still
    // exists while Wait reads from it.
    return CToolProcess(strFolder, args, -1, pszLocale, strInput).Wait();
}

// 8-bit mono at 1000 samples a second: one data byte is one millisecond.
Bytes MsWav(size_t nMs) { return MakeWav(1, 1000, 8, RampBytes(nMs)); }

// Reads the data size at a fixed offset instead of walking the chunks, so it suits only files with
// that header layout; the tests use it on files the tool wrote. For a cut of an MsWav source the
// result is also the length in milliseconds, as one sample is one byte.
uint32_t DataSize(const Bytes& wav) { return GetLe32(wav, 42); }

// A source that holds the whole segment of the default times (1:30 from 0).
constexpr size_t kDefaultLengthMs = 90000;

// Two folders are kept apart on purpose. The tool runs in dir, whose listing the tests compare
// entry by entry; reference cuts, name lists and other helpers go to scratch so that they never
// show up in that listing.
class CliToolTest : public ::testing::Test {
protected:
    SToolRun Run(const std::vector<std::string>& args) { return RunTool(dir.Path(), args); }

    // Times: from, length, head blank, fade-in, fade-out, tail blank.
    Bytes EngineCut(const std::string& strName, const SCutTimes& times) {
        // Makes the expected file by calling the engine without the tool, with all times in
        // milliseconds. Times must be set before the cut. Both calls give 0 on success, and a
        // failure is recorded but does not stop the test, so a byte comparison may fail after it
        // as well. The same reference file is written over by the next call.
        CWaveClipper clipper;
        EXPECT_EQ(clipper.SetTimes(times), 0);
        std::string strDest = scratch / "reference.wav";
        EXPECT_EQ(clipper.Cut(dir / strName, strDest), 0) << clipper.GetErrorText();
        return ReadBytes(strDest);
    }

    CTempDir dir;
    CTempDir scratch;
};

TEST_F(CliToolTest, CutsEveryFileNextToItsSource) {
    // Twenty seconds each: 8000 frames of 2 bytes for 20 s make 320000 bytes. The second source
    // has 7 bytes more, which is three whole frames and one odd byte, so its data does not end on
    // a frame boundary.
    WriteBytes(dir / "a.wav", MakeWav(1, 8000, 16, RampBytes(8000 * 2 * 20)));
    WriteBytes(dir / "b.wav", MakeWav(2, 8000, 8, RampBytes(8000 * 2 * 20 + 7)));
    SToolRun r = Run({"--prefix", "cut_", "--from", "10", "--length", "5", "a.wav", "b.wav"});
    EXPECT_EQ(r.nExit, 0);
    EXPECT_EQ(r.strOut, kFinishedLine);
    EXPECT_EQ(r.strErr, "");
    // The first two times come from the options; 4000 and 1000 are the default fade-out and tail
    // blank. Together these fill the 5000 ms length exactly, which is still allowed.
    EXPECT_EQ(ReadBytes(dir / "cut_a.wav"), EngineCut("a.wav", {10000, 5000, 0, 0, 4000, 1000}));
    EXPECT_EQ(ReadBytes(dir / "cut_b.wav"), EngineCut("b.wav", {10000, 5000, 0, 0, 4000, 1000}));
}

TEST_F(CliToolTest, EachTimeOptionSetsItsOwnTime) {
    WriteBytes(dir / "s.wav", MakeWav(2, 8000, 16, RampBytes(8000 * 4 * 30)));
    // Six different values, so two options that were mixed up would give another file. They add up
    // to 250 + 2000 + 3500 + 90 = 5840 ms of blanks and fades, well inside the length, and the
    // segment ends at 21.5 s of a 30 s source. Values joined by '=' and values standing apart are
    // both used.
    SToolRun r = Run({"--suffix", "_x", "--from=1.5", "--length", "20", "--head-blank", "0.25", "--fade-in=2",
                      "--fade-out", "3.5", "--tail-blank", "90ms", "s.wav"});
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    EXPECT_EQ(ReadBytes(dir / "s_x.wav"), EngineCut("s.wav", {1500, 20000, 250, 2000, 3500, 90}));
}

TEST_F(CliToolTest, TimeFormsInMilliseconds) {
    // Long enough for the larger case: a source shorter than 62250 ms would make the data size
    // follow the source and not the option.
    WriteBytes(dir / "s.wav", MsWav(100000));
    // Every form is read in the parser's own test; two reach a cut here.
    const std::pair<const char*, uint32_t> kCases[] = {{"1:02.25", 62250}, {"90ms", 90}};
    for (const auto& [pszTime, dwMs] : kCases) {
        SCOPED_TRACE(pszTime);
        // The default fade-out and tail blank need 5000 ms, so with them the 90 ms length would be
        // refused; both are set to 0. The cases share one output name, hence --replace.
        SToolRun r = Run({"--suffix", "_c", "--replace", "--fade-out", "0", "--tail-blank", "0", "--length",
                          pszTime, "s.wav"});
        ASSERT_EQ(r.nExit, 0) << r.strErr;
        EXPECT_EQ(DataSize(ReadBytes(dir / "s_c.wav")), dwMs);
    }
}

TEST_F(CliToolTest, TheLargestTimeIsTaken) {
    WriteBytes(dir / "s.wav", MsWav(1000));
    // The start is 2^32 - 1. Adding the default length of 90000 ms goes beyond 32 bits, and a sum
    // kept in 32 bits would wrap round to 89999, inside the range of small times. The cut must
    // still succeed and hold no samples.
    SToolRun r = Run({"--prefix", "p", "--from", "4294967295ms", "s.wav"});
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    EXPECT_EQ(DataSize(ReadBytes(dir / "ps.wav")), 0u);  // starts past the end of the data
}

struct SRefusedCase {
    std::vector<std::string> args;
    const char* pszErr;  // a part of standard error
};

TEST_F(CliToolTest, RefusedInputExitsWithTwoAndWritesNothing) {
    WriteBytes(dir / "s.wav", MsWav(10000));
    // Some values sit just past a limit. 71583:00 is 4294980000 ms, above the largest time of
    // 4294967295. The two Japanese characters are six bytes in UTF-8, so the limit of 5 counts
    // bytes, not characters. A length of 4.999 is one millisecond short of the default fade-out
    // plus tail blank. Two times of 2147483648 ms add up to 2^32, which would wrap to 0 in 32 bits
    // and pass, so the refusal proves a wider sum.
    const SRefusedCase kCases[] = {
        {{"--prefix", "p", "--from", "abc", "s.wav"}, "--from must be a TIME of at most 1193:02:47.295, not 'abc'"},
        {{"--prefix", "p", "--len", "71583:00", "s.wav"}, "--length must be a TIME of at most 1193:02:47.295, not '71583:00'"},
        {{"--prefix", "p", "--frm", "1", "s.wav"}, "unknown option '--frm'"},
        {{"--prefix", "p", "s.wav", "--from"}, "option '--from' needs a value"},
        {{"--prefix", "p", "--replace=yes", "s.wav"}, "option '--replace' takes no value"},
        {{"--prefix", "p", "--rep=yes", "s.wav"}, "option '--replace' takes no value"},
        {{"--prefix", "p", "--f", "1", "s.wav"},
         "option '--f' is ambiguous; it may stand for --from, --fade-in, --fade-out, --files-from"},
        {{"--prefix", "p", "-qx", "s.wav"}, "unknown option '-x'"},
        {{"--prefix", "p", "s.wav", "--fr"}, "option '--from' needs a value"},
        {{"--prefix", "p", "--replace", "--skip-existing", "s.wav"},
         "--replace and --skip-existing cannot be used together"},
        {{"--skip-existing", "--prefix", "p", "--replace", "s.wav"},
         "--replace and --skip-existing cannot be used together"},
        {{"--prefix", "abcdef", "s.wav"}, "--prefix must be at most 5 bytes long, not 'abcdef'"},
        {{"--suffix", "日本", "s.wav"}, "--suffix must be at most 5 bytes long, not '日本'"},
        {{"--prefix", "p"}, "snipwright-cli: No Wavefile\nTry 'snipwright-cli --help'.\n"},
        {{"--prefix", "p", "s.wav", ""}, "a FILE argument is empty or blank"},
        {{"--prefix", "p", "-j", "x", "s.wav"}, "-j must be a number from 0 to 1024, not 'x'"},
        {{"--prefix", "p", "--jobs=1025", "s.wav"}, "--jobs must be a number from 0 to 1024, not '1025'"},
        {{"--prefix", "p", "s.wav", "--jobs"}, "option '--jobs' needs a value"},
        {{"--prefix", "p", "-0", "s.wav"}, "--null can only be used with --files-from"},
        {{"--prefix", "p", "--files-from", "no-such-list", "s.wav"},
         "cannot read the list 'no-such-list' (No such file or directory)"},
        {{"--prefix", "p", " \t"}, "a FILE argument is empty or blank"},
        {{"s.wav"}, "snipwright-cli: Input prefix or suffix\nTry 'snipwright-cli --help'.\n"},
        {{"--prefix", "  ", "--suffix", "\t", "s.wav"}, "snipwright-cli: Input prefix or suffix\n"},
        {{"--prefix", "p", "--length", "0", "s.wav"}, "snipwright-cli: Set wave length\n"},
        {{"--prefix", "p", "--length", "4.999", "s.wav"},
         "snipwright-cli: wave length < (HeadBlank + Fade-in + Fade-out + TailBlank)\n"},
        {{"--prefix", "p", "--head-blank", "2147483648ms", "--fade-in", "2147483648ms", "s.wav"},
         "snipwright-cli: wave length < (HeadBlank + Fade-in + Fade-out + TailBlank)\n"},
    };
    for (const SRefusedCase& c : kCases) {
        SCOPED_TRACE(c.pszErr);
        SToolRun r = Run(c.args);
        EXPECT_EQ(r.nExit, 2);
        // Only a part is looked for, as the usage hint may follow the message. Entries that hold
        // the hint themselves check it too.
        EXPECT_NE(r.strErr.find(c.pszErr), std::string::npos) << r.strErr;
        EXPECT_EQ(r.strOut, "");
    }
    // Checked once after all cases: a single output written by one of them would appear here,
    // since they share the folder.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"s.wav"}));
}

TEST_F(CliToolTest, NamesOutputsAfterTheirSources) {
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    WriteBytes(dir / "take.1.WAV", MsWav(6000));
    WriteBytes(dir / "sub/voice", MsWav(6000));
    // Shows the naming rules together: trailing blanks of the prefix go but the leading one stays,
    // only the last extension is replaced (take.1.WAV gives take.1 plus the suffix), a name
    // without an extension gets .wav, and each output lands in the folder of its source.
    SToolRun r = Run({"--prefix", " p  ", "--suffix", "_b", "take.1.WAV", "sub/voice"});
    EXPECT_EQ(r.nExit, 0) << r.strErr;
    EXPECT_TRUE(FileExists(dir / " ptake.1_b.wav"));
    EXPECT_TRUE(FileExists(dir / "sub/ pvoice_b.wav"));
}

TEST_F(CliToolTest, RepeatedFilesAreCutOnce) {
    WriteBytes(dir / "a.wav", MsWav(kDefaultLengthMs));
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("a.wav", (dir / "link.wav").c_str()), 0);
    ASSERT_EQ(::link((dir / "a.wav").c_str(), (dir / "hard.wav").c_str()), 0);
    // The first seven arguments are one file: repeated, with trailing blanks, as a full path,
    // through a folder and back, by a symbolic link and by a hard link. The missing file stands
    // last because a failure ends a run without --keep-going. The source is as long as the default
    // segment, so no warning joins the expected error text.
    SToolRun r = Run({"--prefix", "c", "a.wav", "a.wav", "a.wav  ", dir / "a.wav", "sub/../a.wav", "link.wav",
                      "hard.wav", "missing.wav", "./missing.wav"});
    EXPECT_EQ(r.nExit, 1);
    // Only the missing file fails, once: a later copy of a.wav would have
    // found the first one's output.
    EXPECT_EQ(r.strErr, "snipwright-cli: ./missing.wav: Failed to open file. (No such file or directory)\n");
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.wav", "ca.wav", "hard.wav", "link.wav", "sub"}));
}

// Without --replace the run stops at the existing file: it is kept, and the
// files after it are not cut.
TEST_F(CliToolTest, ExistingOutputIsKeptUnlessReplaceIsGiven) {
    WriteBytes(dir / "a.wav", MsWav(kDefaultLengthMs));
    WriteBytes(dir / "b.wav", MsWav(kDefaultLengthMs));
    const Bytes kOld{'o', 'l', 'd'};
    // Old contents that no cut could produce, so one comparison tells a kept output from a
    // replaced one.
    WriteBytes(dir / "cut_a.wav", kOld);

    // The existing output belongs to the first source, so a missing cut_b.wav proves that the run
    // stopped there. It counts as a failure: status 1, and no closing line.
    SToolRun kept = Run({"--prefix", "cut_", "a.wav", "b.wav"});
    EXPECT_EQ(kept.nExit, 1);
    EXPECT_EQ(kept.strErr, "snipwright-cli: ./cut_a.wav: This file already exists.\n");
    EXPECT_EQ(kept.strOut, "");
    EXPECT_EQ(ReadBytes(dir / "cut_a.wav"), kOld);
    EXPECT_FALSE(FileExists(dir / "cut_b.wav"));

    SToolRun replaced = Run({"--prefix", "cut_", "--replace", "a.wav"});
    EXPECT_EQ(replaced.nExit, 0);
    EXPECT_EQ(replaced.strErr, "");
    EXPECT_EQ(DataSize(ReadBytes(dir / "cut_a.wav")), kDefaultLengthMs);
}

// Resuming a batch: the outputs of an earlier run stay, the others are cut.
TEST_F(CliToolTest, SkipExistingKeepsOutputsAndGoesOn) {
    const Bytes kOld{'o', 'l', 'd'};
    for (const char* pszName : {"a.wav", "b.wav", "c.wav"})
        WriteBytes(dir / pszName, MsWav(kDefaultLengthMs));
    WriteBytes(dir / "cut_a.wav", kOld);
    WriteBytes(dir / "cut_c.wav", kOld);
    // Existing outputs stand on both sides of the one that is missing, so the run has to pass over
    // a file at its start and at its end. A skipped file is no failure, and the closing line is
    // printed as usual.
    SToolRun r = Run({"--prefix", "cut_", "--skip-existing", "a.wav", "b.wav", "c.wav"});
    EXPECT_EQ(r.nExit, 0);
    EXPECT_EQ(r.strErr, "");
    EXPECT_EQ(r.strOut, kFinishedLine);
    EXPECT_EQ(ReadBytes(dir / "cut_a.wav"), kOld);
    EXPECT_EQ(ReadBytes(dir / "cut_c.wav"), kOld);
    EXPECT_EQ(ReadBytes(dir / "cut_b.wav"), EngineCut("b.wav", {0, 90000, 0, 0, 4000, 1000}));
}

TEST_F(CliToolTest, FailedFileStopsTheRunUnlessKeepGoingIsGiven) {
    WriteBytes(dir / "bad.wav", Bytes(64, 'x'));
    WriteBytes(dir / "good.wav", MsWav(kDefaultLengthMs));
    const std::string strFailure = "snipwright-cli: ./bad.wav: Not a waveform-audio file.\n";

    // The bad file comes first; in the other order the good one would be cut in both runs and
    // nothing would show whether the run stopped.
    SToolRun stopped = Run({"--prefix", "c", "bad.wav", "good.wav"});
    EXPECT_EQ(stopped.nExit, 1);
    EXPECT_EQ(stopped.strErr, strFailure);
    EXPECT_EQ(stopped.strOut, "");
    EXPECT_FALSE(FileExists(dir / "cgood.wav"));

    SToolRun wentOn = Run({"--prefix", "c", "--keep-going", "bad.wav", "good.wav"});
    // Going on does not hide the failure. The status is still 1, although the run reaches its end
    // and prints the closing line.
    EXPECT_EQ(wentOn.nExit, 1);
    EXPECT_EQ(wentOn.strErr, strFailure);
    EXPECT_EQ(wentOn.strOut, kFinishedLine);
    EXPECT_TRUE(FileExists(dir / "cgood.wav"));
}

// The window's words, and the reason the system gave where there is one.
TEST_F(CliToolTest, FailuresAddTheSystemsReason) {
    WriteBytes(dir / "bad.wav", Bytes(64, 'x'));
    ASSERT_EQ(::mkdir((dir / "folder.wav").c_str(), 0755), 0);
    WriteBytes(dir / "a.wav", MsWav(6000));
    // A folder stands where the output of a.wav belongs. With --replace the run gets past the
    // question of the existing output and fails only when it makes the file, which is the last
    // case of the table.
    ASSERT_EQ(::mkdir((dir / "c_a.wav").c_str(), 0755), 0);
    const struct {
        const char* pszFile;
        const char* pszCause;
    } kCases[] = {
        {"missing.wav", "Failed to open file. (No such file or directory)"},
        {"folder.wav", "Failed to open file. (Is a directory)"},
        {"bad.wav", "Not a waveform-audio file."},  // the file's fault: no system reason
        {"a.wav", "wavefile create error. bad filename? (Is a directory)"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszFile);
        SToolRun r = Run({"--prefix", "c_", "--replace", c.pszFile});
        EXPECT_EQ(r.nExit, 1);
        // The source is named even when the output is at fault: the case of c_a.wav is reported
        // under ./a.wav.
        EXPECT_EQ(r.strErr, "snipwright-cli: ./" + std::string(c.pszFile) + ": " + c.pszCause + "\n");
    }
}

// An English user reads the tool in English: its closing line, its messages
// and its warnings.
TEST_F(CliToolTest, AnEnglishLocaleReadsEnglish) {
    if (!SystemHasLocale("en_US.UTF-8"))
        GTEST_SKIP() << "the en_US.UTF-8 locale is missing here (./snip test makes it)";
    WriteBytes(dir / "take.wav", MsWav(10000));
    // The cases run in order in one folder. The first leaves c_take.wav behind, so the third needs
    // --replace to reach its warning. That segment starts at 7.5 s of a 10 s source, so 2.500 s of
    // audio remain of the 5 s asked. The refusal of 4.999 names the sum it was measured against,
    // 5.000, which is the default fade-out of 4 s and tail blank of 1 s.
    const struct {
        std::vector<std::string> args;
        const char* pszOut;
        const char* pszErr;
    } kCases[] = {
        {{"--prefix", "c_", "--length", "5", "take.wav"}, "Finished.\n", ""},
        {{"--prefix", "c_", "missing.wav"}, "",
         "snipwright-cli: ./missing.wav: Failed to open the file. (No such file or directory)\n"},
        {{"--prefix", "c_", "--replace", "--from", "7.5", "--length", "5", "take.wav"}, "Finished.\n",
         "snipwright-cli: warning: ./c_take.wav: the audio ends 0:02.500 into the segment; the new file is "
         "shorter than the length\n"},
        // The run's refusals name the options, as the command line's do.
        {{"take.wav"}, "",
         "snipwright-cli: --prefix and --suffix are both empty or blank: give at least one\n"
         "Try 'snipwright-cli --help'.\n"},
        {{"--suffix", "_c"}, "",
         "snipwright-cli: no FILE was given: name the WAV files to cut, or a list of them with --files-from\n"
         "Try 'snipwright-cli --help'.\n"},
        {{"--suffix", "_c", "--length", "0", "take.wav"}, "",
         "snipwright-cli: --length must be longer than 0\nTry 'snipwright-cli --help'.\n"},
        {{"--suffix", "_c", "--length", "4.999", "take.wav"}, "",
         "snipwright-cli: --length (0:04.999) must be at least --head-blank + --fade-in + --fade-out + "
         "--tail-blank (0:05.000)\nTry 'snipwright-cli --help'.\n"},
        {{"--prefix", "no/", "take.wav"}, "",
         "snipwright-cli: --prefix and --suffix make no usable name for the new file: change them\n"},
        {{"--suffix", "abcdef", "take.wav"}, "",
         "snipwright-cli: --suffix must be at most 5 bytes long, not 'abcdef'\nTry 'snipwright-cli --help'.\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.args[0]);
        SToolRun r = RunTool(dir.Path(), c.args, "en_US.UTF-8");
        EXPECT_EQ(r.strOut, c.pszOut);
        EXPECT_EQ(r.strErr, c.pszErr);
    }
}

// A copy of the tool alone in a folder speaks English from the catalogue it
// carries; one on disk, where the copy looks, wins; a damaged one is passed over.
TEST_F(CliToolTest, ACopyAloneInAFolderReadsEnglish) {
    if (!SystemHasLocale("en_US.UTF-8"))
        GTEST_SKIP() << "the en_US.UTF-8 locale is missing here (./snip test makes it)";
    WriteBytes(dir / "take.wav", MsWav(10000));
    // The second catalogue answers with a text that the built-in one does not have, so the output
    // tells which of them was used. Its key has no line break while the output ends in one: the
    // tool adds the break outside the translated text.
    const struct {
        const char* pszName;
        std::vector<std::pair<const char*, Bytes>> catalogues;
        const char* pszOut;
    } kCases[] = {
        {"nothing beside it", {}, "Finished.\n"},
        {"a catalogue of its own", {{"en", MakeMo({{"", MoHeader()}, {"終了しました。", "Done!"}})}}, "Done!\n"},
        {"a damaged catalogue", {{"en", DamagedMo()}}, "Finished.\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        // A new folder for each case, so that a catalogue put in for one is not found by the next.
        CTempDir lone;
        const std::string strCopy = CopyProgramAlone(lone.Path(), SNIP_CLI_PATH);
        for (const auto& [pszLanguage, bytes] : c.catalogues)
            PutCatalogue(lone / "share/locale", pszLanguage, bytes);
        // Built directly and not through RunTool, which has no parameter for another program. The
        // --replace is needed because all three cases write the same output into dir.
        SToolRun r = CToolProcess(dir.Path(), {"--prefix", "c_", "--replace", "--length", "5", "take.wav"}, -1,
                                  "en_US.UTF-8", "/dev/null", strCopy.c_str())
                         .Wait();
        EXPECT_EQ(r.nExit, 0);
        EXPECT_EQ(r.strOut, c.pszOut);
        // The damaged catalogue must be passed over in silence, too.
        EXPECT_EQ(r.strErr, "");
    }
}

// A Japanese user, and the C and POSIX locales, read the design's words.
TEST_F(CliToolTest, JapaneseCAndPosixLocalesReadTheDesignsWords) {
    WriteBytes(dir / "take.wav", MsWav(10000));
    // All four locales give the same text, which is part Japanese and part English: the closing
    // line is Japanese, while the failure reads "Failed to open file." where the English locale
    // has "Failed to open the file."
    for (const char* pszLocale : {"ja_JP.UTF-8", "C", "POSIX", "C.UTF-8"}) {
        SCOPED_TRACE(pszLocale);
        EXPECT_EQ(RunTool(dir.Path(), {"--prefix", "c_", "--replace", "--length", "5", "take.wav"}, pszLocale).strOut,
                  kFinishedLine);
        EXPECT_EQ(RunTool(dir.Path(), {"--prefix", "c_", "missing.wav"}, pszLocale).strErr,
                  "snipwright-cli: ./missing.wav: Failed to open file. (No such file or directory)\n");
    }
}

TEST_F(CliToolTest, AFullDiskSaysSo) {
    CSmallTmpfs disk(64 * 1024);
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.WhyNot();
    // The source has to be written before the disk is filled, as there is no room afterwards.
    // Reading it still works then, so the failure can come only from writing the new file.
    WriteBytes(disk / "a.wav", MakeWav(1, 8000, 8, RampBytes(16000)));
    ASSERT_TRUE(disk.FillUp("filler"));
    SToolRun r = RunTool(disk.Path(), {"--prefix", "c_", "a.wav"});
    EXPECT_EQ(r.nExit, 1);
    EXPECT_EQ(r.strErr, "snipwright-cli: ./a.wav: error of wavefile writing. (No space left on device)\n");
}

// A segment outside the audio is cut all the same (a valid file, exit status
// 0), but the tool says what the new file holds.
TEST_F(CliToolTest, SegmentsPastTheEndOfTheAudioAreWarnedAbout) {
    WriteBytes(dir / "take.wav", MsWav(10000));
    // The source lasts 10000 ms. A start at exactly 10 s already counts as past the end and gives
    // no samples; from 7.5 s there are 2500 left; from 5 s the segment ends with the last sample
    // and needs no warning. The -q case shows that warnings are not silenced. The last case takes
    // only the final sample and sets the fade-out and tail blank to 0, because the defaults do not
    // fit into 1 ms.
    const struct {
        std::vector<std::string> args;
        const char* pszErr;
        uint32_t nSamples;
    } kCases[] = {
        {{"--from", "10", "--length", "5"},
         "snipwright-cli: warning: ./cut_take.wav: the segment starts after the end of the audio (0:10.000); "
         "the new file holds no samples\n",
         0},
        {{"--from", "1:00", "--length", "5"},
         "snipwright-cli: warning: ./cut_take.wav: the segment starts after the end of the audio (0:10.000); "
         "the new file holds no samples\n",
         0},
        {{"--from", "7.5", "--length", "5"},
         "snipwright-cli: warning: ./cut_take.wav: the audio ends 0:02.500 into the segment; the new file is "
         "shorter than the length\n",
         2500},
        {{"--from", "7.5", "--length", "5", "-q"},
         "snipwright-cli: warning: ./cut_take.wav: the audio ends 0:02.500 into the segment; the new file is "
         "shorter than the length\n",
         2500},
        {{"--from", "5", "--length", "5"}, "", 5000},  // up to the last sample
        {{"--from", "9.999", "--length", "1ms", "--fade-out", "0", "--tail-blank", "0"}, "", 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.args[1]);
        // The output has the same name in every case, so each run replaces the one before. The
        // options of the case follow the FILE, which the tool accepts.
        std::vector<std::string> args{"--prefix", "cut_", "--replace", "take.wav"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SToolRun r = Run(args);
        EXPECT_EQ(r.nExit, 0);
        EXPECT_EQ(r.strErr, c.pszErr);
        EXPECT_EQ(DataSize(ReadBytes(dir / "cut_take.wav")), c.nSamples);
    }
}

TEST_F(CliToolTest, MissingFolderInThePrefixIsABadFileName) {
    WriteBytes(dir / "a.wav", MsWav(6000));
    // The prefix is short enough to pass the check of the options, so the fault is found only when
    // the output name is tried. That is why the status is 1 and not 2, and why no usage hint
    // follows.
    SToolRun r = Run({"--prefix", "no/", "a.wav"});
    EXPECT_EQ(r.nExit, 1);
    EXPECT_EQ(r.strErr, "snipwright-cli: Bad File Name. Change prefix or suffix\n");
}

TEST_F(CliToolTest, QuietHelpAndVersion) {
    WriteBytes(dir / "a.wav", MsWav(6000));
    SToolRun quiet = Run({"-q", "--prefix", "c", "a.wav"});
    EXPECT_EQ(quiet.nExit, 0);
    EXPECT_EQ(quiet.strOut, "");
    EXPECT_TRUE(FileExists(dir / "ca.wav"));

    for (const char* pszHelp : {"-h", "--help"}) {
        SToolRun help = Run({pszHelp});
        EXPECT_EQ(help.nExit, 0);
        // Searching backwards from position 0 can match only at the start, so this tests how the
        // text begins without scanning the rest.
        EXPECT_EQ(help.strOut.rfind("Usage: snipwright-cli [OPTIONS] [--] FILE...\n", 0), 0u) << help.strOut;
    }
    const std::string strHelpEnd =
        "\nReport bugs to: snipwright@googlegroups.com\nSnipwright home page: "
        "<https://github.com/snipwright/snipwright>\n";
    SToolRun help = Run({"--hel"});
    // Guards the next line: with a shorter text the subtraction would wrap round and substr would
    // throw.
    ASSERT_GE(help.strOut.size(), strHelpEnd.size());
    EXPECT_EQ(help.strOut.substr(help.strOut.size() - strHelpEnd.size()), strHelpEnd);
    SToolRun version = Run({"--version"});
    EXPECT_EQ(version.nExit, 0);
    EXPECT_EQ(version.strOut.rfind("snipwright-cli ", 0), 0u);
    EXPECT_NE(version.strOut.find("\nCopyright (C) 2026 the Snipwright authors\nLicense MIT: "), std::string::npos)
        << version.strOut;
}

// Bytes of each new file the tool is writing into strFolder, nameless or
// under its hidden temporary name. The tool's descriptors tell: a link in
// /proc names the file, its mode how the file is open.
std::vector<off_t> SizesBeingWritten(pid_t pid, const std::string& strFolder) {
    std::vector<off_t> sizes;
    const std::string strFds = "/proc/" + std::to_string(pid) + "/fd/";
    // The links in /proc hold resolved paths, so a temporary folder reached through a symbolic
    // link would match nothing without this. The added slash keeps a neighbour whose name merely
    // begins the same from matching. realpath allocates the string, and the pointer frees it.
    std::unique_ptr<char, decltype(&std::free)> pszFolder(::realpath(strFolder.c_str(), nullptr), &std::free);
    const std::string strInFolder = std::string(pszFolder ? pszFolder.get() : strFolder.c_str()) + "/";
    for (const std::string& strFd : ListFolder(strFds)) {
        // readlink does not end the text with a NUL; the zeroed buffer and the byte held back do.
        char szTarget[4096] = {};
        struct stat stLink {}, st {};
        // Four conditions in order: the link can be read, it leads into the folder, its own mode
        // shows the descriptor open for writing, and the file behind it can be examined. The mode
        // keeps out the source, which is only read. stat goes through the descriptor, so it also
        // works for a nameless file. A descriptor closed during the walk is left out, and the
        // capture files lie in another folder.
        if (::readlink((strFds + strFd).c_str(), szTarget, sizeof szTarget - 1) > 0 &&
            std::string(szTarget).rfind(strInFolder, 0) == 0 && ::lstat((strFds + strFd).c_str(), &stLink) == 0 &&
            (stLink.st_mode & S_IWUSR) && ::stat((strFds + strFd).c_str(), &st) == 0)
            sizes.push_back(st.st_size);
    }
    return sizes;
}

// Of the one new file being written; -1 while none is.
off_t BytesBeingWritten(pid_t pid, const std::string& strFolder) {
    const std::vector<off_t> sizes = SizesBeingWritten(pid, strFolder);
    // Both -1 and 0 mean that nothing is written yet, so callers wait for a value above 0.
    return sizes.empty() ? -1 : sizes.front();
}

TEST_F(CliToolTest, AnInterruptedCutLeavesNoTemporaryFile) {
    WriteBytes(dir / "a.wav", MsWav(6000));
    WriteHourLongSource(dir / "long.wav");
    const Bytes kOld{'o', 'l', 'd'};
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(nSignal);
        // Each signal starts from the same state: the old output is put back, and the short cut's
        // output is removed, as its appearance is what shows that this run has reached the long
        // cut.
        WriteBytes(dir / "c_long.wav", kOld);
        ::unlink((dir / "c_a.wav").c_str());
        // A segment of 3500 s with a fade-in of 3000 s gives the long source enough work for the
        // signal to arrive in the middle. The short source is cut first and must survive as a
        // finished file.
        CToolProcess tool(dir.Path(), {"--prefix", "c_", "--replace", "--length", "3500", "--fade-in", "3000",
                                       "a.wav", "long.wav"});
        // Caught once the long cut, after the short one, has written its first bytes.
        while ((!FileExists(dir / "c_a.wav") || BytesBeingWritten(tool.Pid(), dir.Path()) <= 0) &&
               ::waitpid(tool.Pid(), nullptr, WNOHANG) == 0)
            ::usleep(1000);
        // If the tool ended before it was caught, the waitpid in the loop has already collected
        // it. kill then finds no such process, and the test stops here.
        ASSERT_EQ(::kill(tool.Pid(), nSignal), 0);
        SToolRun r = tool.Wait();
        // The tool has to catch the signal and exit by itself, giving for example 130 for SIGINT,
        // which is signal 2. Death by the signal itself would fail in Wait.
        EXPECT_EQ(r.nExit, 128 + nSignal);
        EXPECT_EQ(r.strOut, "");
        // The listing is complete, so a hidden temporary file would show as an extra entry.
        EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.wav", "c_a.wav", "c_long.wav", "long.wav"}));
        EXPECT_EQ(ReadBytes(dir / "c_long.wav"), kOld);
        EXPECT_EQ(SamplesOfNewFile(ReadBytes(dir / "c_a.wav")).size(), 6000u);
    }
}

// On a terminal the progress line is left with a line break, so that the
// shell's prompt starts on a line of its own.
TEST_F(CliToolTest, AnInterruptEndsTheProgressLine) {
    WriteHourLongSource(dir / "long.wav");
    // A pseudo-terminal pair: the tool writes to the slave as its terminal, and the test reads
    // what was shown from the master.
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    CToolProcess tool(dir.Path(), {"--prefix", "c_", "--length", "3500", "--fade-in", "3000", "long.wav"}, slave);
    ::close(slave);
    ASSERT_GT(tool.Pid(), 0);
    // The slave end has been closed in this process by now, so the tool holds the last one.
    // Without that the reading below would never come to an end.
    while (BytesBeingWritten(tool.Pid(), dir.Path()) <= 0 && ::waitpid(tool.Pid(), nullptr, WNOHANG) == 0)
        ::usleep(1000);
    ASSERT_EQ(::kill(tool.Pid(), SIGINT), 0);
    EXPECT_EQ(tool.Wait().nExit, 128 + SIGINT);
    std::string strShown;
    char buf[4096];
    // What the tool wrote can still be read after it has ended. Once that is used up and no slave
    // end is open, read fails on Linux, which ends the loop; an end of file would do the same.
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
        strShown.append(buf, static_cast<size_t>(n));
    ::close(master);
    EXPECT_NE(strShown.find("1/1 c_long.wav ["), std::string::npos) << strShown;
    ASSERT_FALSE(strShown.empty());
    // The terminal may turn a line break into carriage return and line feed, but the last byte is
    // the line feed either way.
    EXPECT_EQ(strShown.back(), '\n') << strShown;
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"long.wav"}));
}

// Every file of a folder (of files only) and its bytes.
std::map<std::string, Bytes> FolderBytes(const std::string& strFolder) {
    // Keyed by name, so two folders compare equal only when they hold the same names with the same
    // bytes, whatever order they were written in.
    std::map<std::string, Bytes> files;
    for (const std::string& strName : ListFolder(strFolder))
        files[strName] = ReadBytes(strFolder + "/" + strName);
    return files;
}

// Twelve sources s00.wav to s11.wav, each of its own length and samples;
// s01.wav alone is 16-bit stereo at 96 kHz, so that its cut takes longer
// than the others.
std::vector<std::string> WriteTwelveSources(const std::string& strFolder) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back("s" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".wav");
        // The sizes run from 3000 to 3110 bytes, and the first byte is the index, so an output
        // made from the wrong source can be told. All but s01.wav are 8-bit mono at 1000 samples a
        // second, which makes them just over 3 s long.
        Bytes data = RampBytes(3000 + 10 * static_cast<size_t>(i));
        data[0] = static_cast<uint8_t>(i);
        // The slow source has 96000 * 4 * 3 = 1152000 bytes against about 3000 for the others. It
        // stands near the front, so with several jobs later cuts can finish before it, which is
        // what tests the order of messages and replacements.
        WriteBytes(strFolder + "/" + names.back(),
                   i == 1 ? MakeWav(2, 96000, 16, RampBytes(96000 * 4 * 3)) : MakeWav(1, 1000, 8, data));
    }
    return names;
}

// A 2 s segment fits every one of the twelve sources, which last 3 s or more, so no warning about
// short audio appears. Fade-out and tail blank are given because the defaults need 5 s.
const std::vector<std::string> kShortCut{"--prefix", "c_", "--length", "2", "--fade-out", "0.5", "--tail-blank",
                                         "0.2"};

struct SJobsRun {
    SToolRun run;
    std::map<std::string, Bytes> files;
};

// The twelve sources, what pfnSetUp adds, and one run with the options and
// the files: the twelve, with extraFiles put in before the one at nExtraAt.
SJobsRun RunOnTwelve(const std::vector<std::string>& options, void (*pfnSetUp)(const std::string&),
                     const std::vector<std::string>& extraFiles = {}, size_t nExtraAt = 0) {
    // Each run has a folder of its own, removed on return, so the results carry the bytes and not
    // the paths. The sources are named without the folder, which keeps the messages of two runs
    // comparable.
    CTempDir dir;
    std::vector<std::string> files = WriteTwelveSources(dir.Path());
    // Comes after the sources are written, because some set-ups write over one of them.
    if (pfnSetUp)
        pfnSetUp(dir.Path());
    files.insert(files.begin() + static_cast<ptrdiff_t>(nExtraAt), extraFiles.begin(), extraFiles.end());
    std::vector<std::string> args = options;
    args.insert(args.end(), files.begin(), files.end());
    // The files are read in a separate step once the tool has ended, so they show the finished
    // state.
    SJobsRun r{RunTool(dir.Path(), args), {}};
    r.files = FolderBytes(dir.Path());
    return r;
}

// Both helpers touch number 05, in the middle of the twelve, so there are entries before and after
// the one that stops the run.
void WriteOldOutput(const std::string& strFolder) { WriteBytes(strFolder + "/c_s05.wav", {'o', 'l', 'd'}); }
void WriteBadSource(const std::string& strFolder) { WriteBytes(strFolder + "/s05.wav", Bytes(64, 'x')); }
// s01.flac gives the same output name as s01.wav.
void WriteTwinSource(const std::string& strFolder) {
    // The samples are all 0x40, unlike the ramp in s01.wav, so the shared output shows which of
    // the two sources was cut last.
    WriteBytes(strFolder + "/s01.flac", MakeWav(1, 1000, 8, Bytes(4000, 0x40)));
}
// c_s01.wav is the output of s01.wav, and a source of its own.
void WriteSourceAtAnOutput(const std::string& strFolder) {
    WriteBytes(strFolder + "/c_s01.wav", MakeWav(1, 1000, 8, Bytes(4000, 0x40)));
}

// l.wav leads to c_s01.wav, which s01.wav's cut makes; c_s03.wav, the output
// of s03.wav, leads there too.
void WriteLinkToAnOutput(const std::string& strFolder) {
    // The link leads nowhere until the cut of s01.wav is done. An entry that reads it must wait
    // for that cut, although the two names have nothing in common.
    ASSERT_EQ(::symlink("c_s01.wav", (strFolder + "/l.wav").c_str()), 0);
}
void WriteOutputLinkedToAnOutput(const std::string& strFolder) {
    ASSERT_EQ(::symlink("./c_s01.wav", (strFolder + "/c_s03.wav").c_str()), 0);
}

// Same files, byte for byte, same messages and exit status: cuts side by side
// change nothing but the time taken, also where two entries share a file.
TEST(CliJobsTest, FourJobsCutWhatOneJobCuts) {
    struct SCase {
        const char* pszWhat;
        std::vector<std::string> options;
        void (*pfnSetUp)(const std::string&);
        std::vector<std::string> extraFiles;
        size_t nExtraAt;  // 2: right after s01.wav, 1: right before it
        int nExit;
    };
    // In the first existing-output case c_s05.wav is there already, so one job cuts s00 to s04 and
    // stops; four jobs must not leave a c_s06.wav either. The extra index decides what a shared
    // file holds: with c_s01.wav at 2 the entry reads the output just made by s01.wav, at 1 it
    // reads the file as it was before. In both places four jobs must keep the order of the list.
    const SCase kCases[] = {
        {"plain", {}, nullptr, {}, 0, 0},
        {"an existing output stops the run before it", {}, WriteOldOutput, {}, 0, 1},
        {"an existing output replaced", {"--replace"}, WriteOldOutput, {}, 0, 0},
        {"an existing output kept", {"--skip-existing"}, WriteOldOutput, {}, 0, 0},
        {"a failing file passed over", {"--keep-going"}, WriteBadSource, {}, 0, 1},
        {"two sources of one output, the later replaces", {"--replace"}, WriteTwinSource, {"s01.flac"}, 2, 0},
        {"two sources of one output, the later kept out", {"--skip-existing"}, WriteTwinSource, {"s01.flac"}, 2,
         0},
        {"an output that a later entry reads", {"--replace"}, WriteSourceAtAnOutput, {"c_s01.wav"}, 2, 0},
        {"an output that an earlier entry reads", {"--replace"}, WriteSourceAtAnOutput, {"c_s01.wav"}, 1, 0},
        {"a link to an output not made yet, read later", {}, WriteLinkToAnOutput, {"l.wav"}, 2, 0},
        {"an output linked to an earlier output", {"--replace"}, WriteOutputLinkedToAnOutput, {}, 0, 0},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        std::vector<std::string> options = kShortCut;
        options.insert(options.end(), c.options.begin(), c.options.end());
        SJobsRun one = RunOnTwelve(options, c.pfnSetUp, c.extraFiles, c.nExtraAt);
        // The job count is added after the first run, so the two runs differ in nothing else.
        options.insert(options.end(), {"-j", "4"});
        SJobsRun four = RunOnTwelve(options, c.pfnSetUp, c.extraFiles, c.nExtraAt);
        EXPECT_EQ(one.run.nExit, c.nExit) << one.run.strErr;
        EXPECT_EQ(four.run.nExit, c.nExit) << four.run.strErr;
        EXPECT_EQ(four.run.strErr, one.run.strErr);
        EXPECT_EQ(four.run.strOut, one.run.strOut);
        EXPECT_EQ(four.files.size(), one.files.size());
        // Compared with == inside EXPECT_TRUE, so that a difference does not print the bytes of
        // every file.
        EXPECT_TRUE(four.files == one.files) << "the outputs differ";
    }
}

// A failure stops the run: no new file is started, but the cuts already under
// way (at most three, after the failed one) finish, each complete.
TEST(CliJobsTest, AFailureStopsTheRunAndTheCutsUnderWayFinish) {
    SJobsRun one = RunOnTwelve(kShortCut, WriteBadSource);
    std::vector<std::string> options = kShortCut;
    options.insert(options.end(), {"-j", "4"});
    SJobsRun four = RunOnTwelve(options, WriteBadSource);
    options.push_back("--keep-going");
    // Supplies what the complete outputs look like: the one-job run has none for the entries after
    // the failed one.
    SJobsRun all = RunOnTwelve(options, WriteBadSource);

    EXPECT_EQ(one.run.nExit, 1);
    EXPECT_EQ(four.run.nExit, 1);
    EXPECT_EQ(four.run.strErr, one.run.strErr);
    EXPECT_EQ(four.run.strOut, "");
    size_t nMore = 0;
    for (const auto& [strName, bytes] : four.files) {
        SCOPED_TRACE(strName);
        // Looking up a name that is missing there gives empty bytes, so an unexpected file, such
        // as a temporary one left behind, fails here as well.
        EXPECT_EQ(bytes, all.files[strName]);
        if (!one.files.count(strName)) {
            ++nMore;
            // Comparing the names as text follows the order of the entries, because the numbers
            // always have two digits.
            EXPECT_GT(strName, "c_s05.wav") << "only the entries after the failed one";
        }
    }
    // Four jobs, one of them taken by the failed entry, leave three that may have been cutting
    // later ones.
    EXPECT_LE(nMore, 3u);
    // The other direction: whatever the one-job run made before the failure must be there too, so
    // stopping may not drop an earlier cut.
    for (const auto& [strName, bytes] : one.files)
        EXPECT_TRUE(four.files.count(strName)) << strName;
}

TEST_F(CliToolTest, AnInterruptDuringSeveralCutsLeavesNoTemporaryFile) {
    const Bytes kOld{'o', 'l', 'd'};
    std::vector<std::string> args{"-j", "4", "--prefix", "c_", "--replace", "--length", "3500", "--fade-in", "3000"};
    // Built in sorted order, the output first and then the four sources, to match the listing of
    // the folder.
    std::vector<std::string> listing{"c_long0.wav"};
    for (const char* pszName : {"long0.wav", "long1.wav", "long2.wav", "long3.wav"}) {
        WriteHourLongSource(dir / pszName);
        args.push_back(pszName);
        listing.push_back(pszName);
    }
    WriteBytes(dir / "c_long0.wav", kOld);
    CToolProcess tool(dir.Path(), args);
    // Caught once all four cuts have written their first bytes.
    auto AllUnderWay = [&] {
        // Count and sizes come from one look at the descriptors. The count is needed because
        // all_of is true for an empty list, and would be true with one cut under way.
        const std::vector<off_t> sizes = SizesBeingWritten(tool.Pid(), dir.Path());
        return sizes.size() == 4 && std::all_of(sizes.begin(), sizes.end(), [](off_t n) { return n > 0; });
    };
    while (!AllUnderWay() && ::waitpid(tool.Pid(), nullptr, WNOHANG) == 0)
        ::usleep(1000);
    ASSERT_EQ(::kill(tool.Pid(), SIGTERM), 0);
    SToolRun r = tool.Wait();
    EXPECT_EQ(r.nExit, 128 + SIGTERM);
    // Only the old output and the sources may remain, so each of the four cuts has to clean up
    // after itself, not just the one whose thread met the signal.
    EXPECT_EQ(dir.List(), listing);
    EXPECT_EQ(ReadBytes(dir / "c_long0.wav"), kOld);
}

TEST_F(CliToolTest, FilesComeFromAList) {
    WriteBytes(dir / "a.wav", MsWav(6000));
    WriteBytes(dir / "b.wav", MsWav(6000));
    WriteBytes(dir / "new\nline.wav", MsWav(6000));
    const std::string strList = scratch / "list";
    struct SCase {
        const char* pszWhat;
        std::string strList;
        std::vector<std::string> args;
        std::vector<std::string> outputs;
    };
    // In the second case ./a.wav in the list and a.wav among the arguments are one file, and b.wav
    // counts although no line break ends it. The third text is put together from pieces because a
    // NUL inside a plain literal would end the string there.
    const SCase kCases[] = {
        {"one a line", "a.wav\nb.wav\n", {"--files-from", strList}, {"c_a.wav", "c_b.wav"}},
        {"after the arguments, the last line unended, a file named again",
         "./a.wav\nb.wav",
         {"a.wav", "--files-from", strList},
         {"c_a.wav", "c_b.wav"}},
        {"each ended by a NUL, a name with a line break",
         std::string("a.wav") + '\0' + "new\nline.wav" + '\0',
         {"-0", "--files-from=" + strList},
         {"c_a.wav", "c_new\nline.wav"}},
        {"on standard input", "b.wav\n", {"-j", "2", "--files-from", "-"}, {"c_b.wav"}},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        WriteBytes(strList, Bytes(c.strList.begin(), c.strList.end()));
        std::vector<std::string> args{"--prefix", "c_", "--length", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The list is always connected to standard input, but only the case with "-" reads it from
        // there; the others name the file.
        SToolRun r = RunTool(dir.Path(), args, nullptr, strList);
        EXPECT_EQ(r.nExit, 0) << r.strErr;
        EXPECT_EQ(r.strErr, "");
        std::vector<std::string> listing{"a.wav", "b.wav", "new\nline.wav"};
        listing.insert(listing.end(), c.outputs.begin(), c.outputs.end());
        std::sort(listing.begin(), listing.end());
        EXPECT_EQ(dir.List(), listing);
        // The outputs go before the next case, which runs without --replace and would stop at
        // them.
        for (const std::string& strOutput : c.outputs)
            ::unlink((dir / strOutput).c_str());
    }
}

TEST_F(CliToolTest, AListThatNamesNoFileIsRefused) {
    WriteBytes(dir / "a.wav", MsWav(6000));
    const std::string strList = scratch / "list";
    // Names are counted from 1. A blank line is refused, not skipped, even when it is the last:
    // the text "a.wav" with two line breaks has an empty second name.
    const std::pair<std::string, std::string> kCases[] = {
        {"", "snipwright-cli: the list '" + strList + "' names no file\n"},
        {"a.wav\n\n", "snipwright-cli: name 2 in the list '" + strList + "' is empty or blank\n"},
        {" \na.wav\n", "snipwright-cli: name 1 in the list '" + strList + "' is empty or blank\n"},
    };
    for (const auto& [strText, strErr] : kCases) {
        SCOPED_TRACE(strErr);
        WriteBytes(strList, Bytes(strText.begin(), strText.end()));
        // The good file among the arguments does not make up for a bad list: the run is refused
        // before anything is cut.
        SToolRun r = Run({"--prefix", "c_", "--files-from", strList, "a.wav"});
        EXPECT_EQ(r.nExit, 2);
        EXPECT_EQ(r.strErr, strErr + "Try 'snipwright-cli --help'.\n");
        EXPECT_EQ(dir.List(), std::vector<std::string>{"a.wav"});
    }
    // Run connects standard input to /dev/null, so the list is empty. The message then speaks of
    // standard input without quotes, as there is no file name.
    SToolRun r = Run({"--prefix", "c_", "-0", "--files-from", "-"});
    EXPECT_EQ(r.nExit, 2);
    EXPECT_EQ(r.strErr, "snipwright-cli: the list standard input names no file\nTry 'snipwright-cli --help'.\n");
}

// A name no path can have stops the reading where it is found, even in a
// list without end.
TEST_F(CliToolTest, AListIsReadUpToTheFirstNameThatCannotBeAPath) {
    WriteBytes(dir / "a.wav", MsWav(6000));
    const std::string strList = scratch / "list";
    // On Linux a path may take 4096 bytes with its closing NUL, which leaves 4095 for the name.
    const std::string strLongest(4095, 'x');
    struct SCase {
        std::string strList;  // the list file's bytes, or a device
        bool bNull;
        std::string strErr;
    };
    // The first text has one byte more than the longest name. The second is given its length of
    // 13, or the string would stop at the NUL. /dev/zero never ends, so those cases return only if
    // reading stops at the first fault: with line breaks as separators the NUL is a wrong byte,
    // with -0 it ends an empty name.
    const SCase kCases[] = {
        {"a.wav\n" + strLongest + "y\n", false,
         "name 2 in the list '" + strList + "' is longer than 4095 bytes"},
        {std::string("a.wav\nb\0.wav\n", 13), false, "name 2 in the list '" + strList + "' holds a NUL byte"},
        {"/dev/zero", false, "name 1 in the list '/dev/zero' holds a NUL byte"},
        {"/dev/zero", true, "name 1 in the list '/dev/zero' is empty or blank"},
    };
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.strErr);
        std::string strFrom = c.strList;
        // Devices are read as they are; any other text is first written to the list file, whose
        // name the expected messages contain.
        if (c.strList.rfind("/dev/", 0) != 0) {
            WriteBytes(strList, Bytes(c.strList.begin(), c.strList.end()));
            strFrom = strList;
        }
        std::vector<std::string> args{"--prefix", "c_", "--files-from", strFrom};
        if (c.bNull)
            args.push_back("-0");
        SToolRun r = Run(args);
        EXPECT_EQ(r.nExit, 2);
        EXPECT_EQ(r.strErr, "snipwright-cli: " + c.strErr + "\nTry 'snipwright-cli --help'.\n");
        EXPECT_EQ(dir.List(), std::vector<std::string>{"a.wav"});
    }
    // The longest name a path may have is taken.
    WriteBytes(strList, Bytes(strLongest.begin(), strLongest.end()));
    SToolRun r = Run({"--prefix", "c_", "--keep-going", "--files-from", strList});
    // Status 1 and not 2: the list was accepted, and the failure is that of a file that cannot be
    // opened.
    EXPECT_EQ(r.nExit, 1);
    EXPECT_NE(r.strErr.find(strLongest), std::string::npos);
}

// A list of good names without end, under a limit of memory: the memory
// runs out, and the tool says so in one line.
TEST_F(CliToolTest, MemoryThatRunsOutEndsTheToolInOneLine) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer takes more address space than the limit leaves";
#endif
    // yes repeats the name for ever, and prlimit holds the tool to about 200 MB of address space.
    // The tool is the last command of the pipe, so the shell returns its status. Its path is
    // quoted in case it holds blanks.
    const std::string strCommand = std::string("yes a.wav | prlimit --as=200000000 '") + SNIP_CLI_PATH +
                                   "' --prefix c_ --files-from -";
    SToolRun r = CToolProcess(dir.Path(), {"-c", strCommand}, -1, nullptr, "/dev/null", "sh").Wait();
    EXPECT_EQ(r.nExit, 2);
    EXPECT_EQ(r.strErr, "snipwright-cli: メモリが不足しています。\n");
    // There is not even an a.wav in the folder, so a tool that began cutting before it had read
    // the list would report another error.
    EXPECT_EQ(dir.List(), std::vector<std::string>{});
}

bool ProgramOnPath(const std::string& strName) {
    const char* pszPath = std::getenv("PATH");
    std::string strPath = pszPath ? pszPath : "";
    // find gives the largest value when no colon is left, so min makes the end of the text the
    // last stop. With "/bin:/usr/bin", 13 characters, the parts are 0 to 4 and 5 to 13; then begin
    // is 14 and the loop ends.
    for (size_t begin = 0; begin <= strPath.size();) {
        size_t end = std::min(strPath.find(':', begin), strPath.size());
        if (::access((strPath.substr(begin, end - begin) + "/" + strName).c_str(), X_OK) == 0)
            return true;
        begin = end + 1;
    }
    return false;
}

// The step to many machines: GNU parallel hands the files out, a few to each
// call, here to four job slots of this machine standing in for hosts. The
// outputs are those of one run.
TEST(CliJobsTest, GnuParallelSpreadsABatchAsOneRunCutsIt) {
    if (!ProgramOnPath("parallel"))
        GTEST_SKIP() << "GNU parallel is not installed (./snip test installs it)";
    SJobsRun one = RunOnTwelve(kShortCut, nullptr);
    CTempDir dir;
    const std::vector<std::string> files = WriteTwelveSources(dir.Path());
    // "4/:" gives four slots on this machine, and -n 3 makes four calls of three files each out of
    // the twelve. --will-cite keeps the citation notice off standard error, which must be empty,
    // and -q keeps the calls from printing their closing lines. The names to hand out start after
    // ":::".
    std::vector<std::string> args{"--will-cite", "--sshlogin", "4/:", "-n", "3", SNIP_CLI_PATH, "-q"};
    args.insert(args.end(), kShortCut.begin(), kShortCut.end());
    args.push_back(":::");
    args.insert(args.end(), files.begin(), files.end());
    SToolRun spread = CToolProcess(dir.Path(), args, -1, nullptr, "/dev/null", "parallel").Wait();
    EXPECT_EQ(one.run.nExit, 0);
    EXPECT_EQ(spread.nExit, 0) << spread.strErr;
    EXPECT_EQ(spread.strErr, "");
    // The comparison covers the whole folder, so a file that GNU parallel left there would fail
    // it; its own files go to the HOME that the process object sets.
    EXPECT_TRUE(FolderBytes(dir.Path()) == one.files) << "the outputs differ";
}

// The tool's own run over sources of other formats: each cut in its own
// format and named by it, its samples those of the WAV cut; --format makes
// every output one format; a damaged source is named and refused.
TEST_F(CliToolTest, SourcesOfOtherFormatsAreCutIntoTheirOwnOrTheFormatAsked) {
    WriteBytes(scratch / "tone.wav", ToneWav(2, 48000, 16, false, 48000 * 3));
    ASSERT_TRUE(ConvertSound(scratch / "tone.wav", dir / "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    ASSERT_TRUE(ConvertSound(scratch / "tone.wav", dir / "b.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16));
    WriteBytes(dir / "c.wav", ReadBytes(scratch / "tone.wav"));
    const std::vector<std::string> times = {"--from", "0.5", "--length", "2", "--fade-in", "0.2", "--fade-out", "0.5"};
    std::vector<std::string> args = {"--prefix", "cut_"};
    args.insert(args.end(), times.begin(), times.end());
    args.insert(args.end(), {"a.flac", "b.aif", "c.wav"});
    SToolRun r = Run(args);
    ASSERT_EQ(r.nExit, 0) << r.strErr;
    // The tail blank was not given, so it has the default of 1000. With fades of 200 and 500 that
    // makes 1700 ms, which fits the 2000 ms length.
    const SCutTimes cut = {500, 2000, 0, 200, 500, 1000};
    EXPECT_EQ(ReadBytes(dir / "cut_c.wav"), EngineCut("c.wav", cut));
    const SDecoded wav = DecodeSound(dir / "cut_c.wav");
    // b.aif becomes cut_b.aiff: the extension follows the format, not the spelling of the source.
    // Only the decoded samples are compared, as the containers differ.
    for (const char* pszOut : {"cut_a.flac", "cut_b.aiff"}) {
        const SDecoded got = DecodeSound(dir / pszOut);
        EXPECT_TRUE(got.bOpened) << pszOut;
        EXPECT_EQ(got.samples, wav.samples) << pszOut;
    }

    // The prefix has to change before --format is put in front, since that moves every argument on
    // by two. A prefix of its own keeps these outputs clear of the earlier ones.
    args[1] = "mp3_";
    args.insert(args.begin(), {"--format", "mp3"});
    r = Run(args);
    ASSERT_EQ(r.nExit, 0) << r.strErr;
    for (const char* pszOut : {"mp3_a.mp3", "mp3_b.mp3", "mp3_c.mp3"}) {
        // MP3 does not keep the samples exactly, so only the format and the number of frames are
        // compared with the WAV cut.
        const SDecoded got = DecodeSound(dir / pszOut);
        EXPECT_EQ(got.nFormat, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) << pszOut;
        EXPECT_EQ(got.Frames(), wav.Frames()) << pszOut;
    }

    Bytes flac = ReadBytes(dir / "a.flac");
    // Cutting the file to a third leaves its beginning intact, so it still opens as FLAC and the
    // fault shows only while the audio is read. The tool must then remove what it had begun.
    flac.resize(flac.size() / 3);
    WriteBytes(dir / "short.flac", flac);
    r = Run({"--prefix", "cut_", "--length", "2", "--fade-out", "0", "--tail-blank", "0", "short.flac"});
    EXPECT_EQ(r.nExit, 1);
    EXPECT_EQ(r.strErr, "snipwright-cli: ./short.flac: The sound file is damaged: its audio breaks off before its end. "
                        "(Error : flac decoder lost sync.)\n");
    EXPECT_FALSE(FileExists(dir / "cut_short.flac"));

    r = Run({"--prefix", "cut_", "--format", "wma", "a.flac"});
    EXPECT_EQ(r.nExit, 2);
    // Checks only how the text begins, so whatever follows the list of formats is left open.
    EXPECT_EQ(r.strErr.rfind("snipwright-cli: --format must be one of wav, flac, aiff, w64, caf, ogg, opus, mp3, not 'wma'\n", 0), 0u)
        << r.strErr;
    r = Run({"--prefix", "cut_", "--quality", "11", "a.flac"});
    EXPECT_EQ(r.nExit, 2);
}

}  // namespace
