// SPDX-License-Identifier: MIT
// The batch run against a scripted host: answers given in advance, every
// message and every progress change recorded.

#include "batch/BatchHost.h"
#include "batch/BatchRun.h"
#include "engine/CutTimes.h"
#include "engine/WaveClipper.h"
#include "res/Strings.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <deque>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace {

// These texts come from the same string table the run uses, so a reworded string does not break
// the comparisons; what is tested is which string is shown and how the parts are joined.
const std::string kFinished = LoadResString(IDS_FINISHED);
const std::string kContinue = LoadResString(IDS_CONTINUE);
// What follows the output's path in the replace question: a line break, the statement that it
// exists, a blank line, then the question. Tests put the path before it and compare the whole with
// MessageBoxText.
const std::string kReplaceTail = "\n" + LoadResString(IDS_FILE_EXISTS) + "\n\n" + LoadResString(IDS_REPLACE_QUESTION);

// One message with the label's state copied at the moment it was shown. The run goes on changing
// the host's counters, so reading them afterwards would not tell what the user had in view beside
// the message.
struct SShown {
    SBatchMessage msg;
    int32_t nDone;
    int32_t nTotal;
    std::string strCurName;
    // 1 between BeginRun and EndRun, 0 outside; this is how Run tells the finishing message from
    // those shown during the run.
    int nRunDepth;
};

// The host's counters copied at one UpdateProgress call. A total of 0 stands for an emptied label,
// and a byte total above 0 for a cut in progress.
struct SProgress {
    int32_t nDone;
    int32_t nTotal;
    std::string strCurName;
    int64_t nBytesTotal;
};

// Plays the window for RunBatch: it hands over preset controls, answers questions from a queue and
// records each message, note and progress change. The overrides that a worker might call also
// record whether they came on the owner's thread. One host serves one run when used through the
// fixture, since the records are not reset.
class CScriptedHost : public CBatchHost {
public:
    // What the window's controls hold; ReadControls hands them over.
    std::string strPrefixField;
    std::string strSuffixField;
    bool bReplaceBox = false;
    bool bSkipExisting = false;  // no control of the window's: the command line's
    SCutTimes times;

    std::vector<std::string> entries;
    // Replies to questions, taken from the front in the order asked. Plain messages take none, so
    // a list of two answers means exactly two questions; leftovers show that an expected question
    // was not asked.
    std::deque<EMsgButton> answers;

    std::vector<SShown> shown;
    std::vector<SProgress> progress;
    // Prefix and suffix as the run hands them back after trimming, one pair for each call.
    std::vector<std::pair<std::string, std::string>> trimmed;
    int nFocus = 0;
    int nReadControls = 0;
    int nRunDepth = 0;
    int nRuns = 0;
    // Calls that came on a thread other than the one that made the host.
    std::thread::id owner = std::this_thread::get_id();
    // Mutable because const overrides such as GetEntryText count here too.
    mutable int nCallsElsewhere = 0;
    // The comparison adds 1 for a call from a foreign thread and 0 otherwise. It records instead
    // of failing on the spot, and Run checks the sum at the end.
    void NoteThread() const { nCallsElsewhere += std::this_thread::get_id() != owner; }

    SRunInputs ReadControls() override {
        // Counted because the inputs are to be read once per run: a second reading could pick up
        // controls changed in the meantime.
        ++nReadControls;
        EXPECT_EQ(nRunDepth, 1) << "controls read outside the run";
        return {strPrefixField, strSuffixField, bReplaceBox, times, bSkipExisting, {}};
    }
    void KeepTrimmedNames(const std::string& strPrefix, const std::string& strSuffix) override {
        trimmed.push_back({strPrefix, strSuffix});
    }
    int GetEntryCount() const override { return static_cast<int>(entries.size()); }
    std::string GetEntryText(int i) const override {
        NoteThread();
        // With at(), an index outside the list throws instead of reading past its end.
        return entries.at(static_cast<size_t>(i));
    }
    EMsgButton ShowMessage(const SBatchMessage& msg) override {
        NoteThread();
        // Recorded before an answer is chosen, so even an unexpected question is in the list when
        // the test fails.
        shown.push_back({msg, m_nDone, m_nTotal, m_strCurName, nRunDepth});
        if (msg.eStyle == EMsgStyle::Plain)
            return EMsgButton::Ok;
        // The failure is not fatal and the run still waits for a reply. No is given because it
        // ends the run at either question, replace or continue, so no further files are touched.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << msg.strText;
            return EMsgButton::No;
        }
        EMsgButton answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Off: the window's words, the clipper's text as it is.
    bool bWordCauses = false;
    std::string DescribeFailure(const std::string& strText, int nSystemError) const override {
        // The base class's wording is what most tests compare with; the switch below it makes the
        // system's error code visible in the text.
        if (!bWordCauses)
            return CBatchHost::DescribeFailure(strText, nSystemError);
        // Puts the code in brackets after the text, so a cause without a system error reads "text
        // [0]".
        return strText + " [" + std::to_string(nSystemError) + "]";
    }
    std::vector<SShortSegment> notes;
    void NoteShortSegment(const SShortSegment& note) override {
        NoteThread();
        notes.push_back(note);
    }
    void FocusPrefix() override { ++nFocus; }
    void BeginRun() override {
        // A depth instead of a flag: a second begin without an end would give 2, and an end too
        // many -1, and both fail the checks for 1 and 0.
        ++nRunDepth;
        ++nRuns;
    }
    void EndRun() override { --nRunDepth; }
    void UpdateProgress() override {
        NoteThread();
        // The byte total is 0 while no cut is under way, and then the bytes done are not compared.
        // During a cut they may reach the total but not pass it, or the bar would run over its
        // end.
        EXPECT_TRUE(m_nBytesTotal == 0 || m_nBytesDone <= m_nBytesTotal) << m_nBytesDone << " of " << m_nBytesTotal;
        progress.push_back({m_nDone, m_nTotal, m_strCurName, m_nBytesTotal});
    }
    // Asked between files and inside a cut; true from the first time it holds on.
    std::function<bool(const CScriptedHost&)> stopWhen;
    bool bStopAsked = false;
    bool ShouldStop() override {
        NoteThread();
        // Once true the answer stays true and the condition is not asked again, as the state that
        // triggered it may be gone by the next call. An empty stopWhen is tested first, since
        // calling an empty std::function throws.
        bStopAsked = bStopAsked || (stopWhen && stopWhen(*this));
        return bStopAsked;
    }
};

// 8-bit mono at 1000 samples a second: one byte is one millisecond.
Bytes Source(size_t nMs, uint8_t nSalt = 0) {
    // The salt shifts each sample, wrapping at 256, so that sources of equal length differ in
    // content and an output can be matched to the source it was cut from.
    Bytes data = RampBytes(nMs);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(b + nSalt);
    return MakeWav(1, 1000, 8, data);
}

// Holds a folder for sources and outputs, a separate one for reference cuts, and one host. Tests
// trying several cases build their own host for each case, because Run insists on a single run and
// a single reading of the controls.
class BatchRunTest : public ::testing::Test {
protected:
    BatchRunTest() {
        host.strPrefixField = "cut_";
        // Start 200 ms, length 1000 ms, then four zones. The zones add up to 50 + 100 + 100 + 50 =
        // 300, well within the length, and the segment from 200 to 1200 lies inside a source of
        // 3000 ms, so a cut has 1000 samples.
        host.times = {200, 1000, 50, 100, 100, 50};
    }

    // Writes a source of 3 seconds and appends it to the list; the order of calls is the order of
    // the entries.
    std::string AddSource(const std::string& strName, uint8_t nSalt = 0) {
        std::string strPath = dir / strName;
        WriteBytes(strPath, Source(3000, nSalt));
        host.entries.push_back(strPath);
        return strPath;
    }

    // What the engine alone makes of the source with the host's times.
    Bytes EngineCut(const std::string& strSource) {
        // The reference goes to the scratch folder, so it does not appear in listings of dir. It
        // is made from the source as it is at the time of the call: where a run overwrites a
        // source, calling this before or after the run gives different bytes.
        CWaveClipper clipper;
        EXPECT_EQ(clipper.SetTimes(host.times), 0);
        std::string strDest = scratch / "reference.wav";
        EXPECT_EQ(clipper.Cut(strSource, strDest), 0) << clipper.GetErrorText();
        return ReadBytes(strDest);
    }

    // Runs the batch and checks what holds for each run however it ends: begin and end are
    // balanced, the controls are read once, the answers are used up and the host is called on its
    // own thread. Answers must be queued before the call.
    SBatchResult Run(int nJobs = 1) {
        SBatchResult r = RunBatch(host, nJobs);
        EXPECT_EQ(host.nRunDepth, 0) << "run not ended";
        EXPECT_EQ(host.nRuns, 1);
        EXPECT_EQ(host.nReadControls, 1);
        EXPECT_TRUE(host.answers.empty()) << "questions expected but not asked";
        // Every message but the finishing one comes while the run holds the
        // thread; that one once the run is over.
        for (const SShown& s : host.shown)
            EXPECT_EQ(s.nRunDepth, s.msg.eId == EBatchMessage::Finished ? 0 : 1) << s.msg.strText;
        EXPECT_EQ(host.nCallsElsewhere, 0) << "the host was called from another thread";
        return r;
    }

    // An ASSERT leaves only this helper, not the test that called it. Here it guards back(), which
    // must not be called on an empty list.
    void ExpectStoppedAndLabelEmptied(const SBatchResult& r) {
        EXPECT_EQ(r.eEnd, EBatchEnd::Stopped);
        EXPECT_EQ(host.nFocus, 1);
        EXPECT_EQ(host.m_nTotal, 0);
        // The label has to be emptied by a reported change: resetting the counter alone would
        // leave the old text on the screen.
        ASSERT_FALSE(host.progress.empty());
        EXPECT_EQ(host.progress.back().nTotal, 0);
        for (const SShown& s : host.shown)
            EXPECT_NE(s.msg.eId, EBatchMessage::Finished);
    }

    void ExpectFinishingMessageLast() {
        ASSERT_FALSE(host.shown.empty());
        const SShown& last = host.shown.back();
        EXPECT_EQ(last.msg.eId, EBatchMessage::Finished);
        EXPECT_EQ(last.msg.strText, kFinished);
        EXPECT_EQ(last.msg.strCaption, LoadResString(IDS_APP_NAME));
        EXPECT_EQ(last.msg.eStyle, EMsgStyle::Plain);
        // The total recorded with the message is compared, not the host's present one, which would
        // be 0 even if the label were emptied only after the box had closed.
        EXPECT_EQ(last.nTotal, 0) << "label not emptied before the finishing message";
    }

    CTempDir dir;
    CTempDir scratch;
    CScriptedHost host;
};

// The salts 0 and 90 make the two expected files differ, so outputs swapped between the entries
// would be noticed.
TEST_F(BatchRunTest, CutsEveryEntryNextToItsSourceAsTheEngineDoes) {
    std::string strA = AddSource("a.wav", 0);
    std::string strB = AddSource("b.wav", 90);
    SBatchResult r = Run();
    EXPECT_EQ(r.eEnd, EBatchEnd::Finished);
    EXPECT_EQ(r.nFailed, 0);
    EXPECT_EQ(ReadBytes(dir / "cut_a.wav"), EngineCut(strA));
    EXPECT_EQ(ReadBytes(dir / "cut_b.wav"), EngineCut(strB));
    ASSERT_EQ(host.shown.size(), 1u);
    ExpectFinishingMessageLast();
    EXPECT_EQ(host.nFocus, 0);
}

// The blank entry is passed over but still belongs to the list's size: the label counts 1 of 3,
// then 2 of 3, and the run ends without reaching 3.
TEST_F(BatchRunTest, CountsStartedEntriesAgainstAllEntries) {
    AddSource("a.wav");
    host.entries.push_back(" \t ");  // blank: passed over, not counted
    AddSource("b.wav");
    Run();

    // Per entry: the run's own update, then the clipper's while it cuts.
    std::vector<std::pair<int32_t, std::string>> labels;
    for (const SProgress& p : host.progress) {
        // The closing update that empties the label has no place in the sequence of counts.
        if (p.nTotal == 0)
            continue;
        EXPECT_EQ(p.nTotal, 3);
        // Several updates with the same number are folded into one, keeping the name of the first.
        // A name that arrived later than its number would therefore show up as a mismatch.
        if (labels.empty() || labels.back().first != p.nDone)
            labels.push_back({p.nDone, p.strCurName});
    }
    EXPECT_EQ(labels, (std::vector<std::pair<int32_t, std::string>>{{1, "cut_a.wav"}, {2, "cut_b.wav"}}));
    EXPECT_TRUE(std::any_of(host.progress.begin(), host.progress.end(),
                            [](const SProgress& p) { return p.nBytesTotal > 0; }))
        << "the clipper did not report to the host";
    EXPECT_EQ(host.progress.back().nTotal, 0);
    // The last file's number and name stay; only the total goes back to 0.
    EXPECT_EQ(host.m_nDone, 2);
    EXPECT_EQ(host.m_strCurName, "cut_b.wav");
}

// Inputs that must be refused and the message each leads to. nFocus is 1 only where the prefix
// field is what the user has to correct.
struct SRefusalCase {
    const char* pszName;
    bool bEmptyList;
    const char* pszPrefix;
    const char* pszSuffix;
    SCutTimes times;
    EBatchMessage eId;
    int nTextId;
    int nFocus;
};

// The checks have an order: the first case has an empty list, no prefix and a zero length, and the
// list is what is reported. A zero length needs its own check, because 0 is not below zones of 0.
// Four zones of 250 make 1000, one more than 999. In the last case 2147483648 twice is 2 to the
// power of 32, which is 0 in 32 bits and would pass for a short sum, so the sum has to be formed
// in a wider type.
const SRefusalCase kRefusals[] = {
    {"empty list is tested first", true, "", "", {0, 0, 0, 0, 0, 0}, EBatchMessage::NoWavefile,
     IDS_NO_WAVEFILE, 0},
    {"prefix and suffix only white space", false, "  ", "\t", {0, 1000, 0, 0, 0, 0},
     EBatchMessage::NoPrefixOrSuffix, IDS_NO_PREFIX_OR_SUFFIX, 1},
    {"zero length with every time zero", false, "p", "", {0, 0, 0, 0, 0, 0}, EBatchMessage::ZeroLength,
     IDS_ZERO_LENGTH, 0},
    {"length one ms below the zones", false, "p", "", {0, 999, 250, 250, 250, 250},
     EBatchMessage::LengthBelowZones, IDS_LENGTH_BELOW_ZONES, 0},
    {"zones whose 32-bit sum wraps", false, "p", "", {0, 1000, 2147483648u, 2147483648u, 0, 0},
     EBatchMessage::LengthBelowZones, IDS_LENGTH_BELOW_ZONES, 0},
};

TEST_F(BatchRunTest, RefusedInputStartsNothing) {
    for (const SRefusalCase& c : kRefusals) {
        SCOPED_TRACE(c.pszName);
        CScriptedHost h;
        if (!c.bEmptyList) {
            h.entries.push_back(dir / "a.wav");
            WriteBytes(h.entries.back(), Source(3000));
        }
        h.strPrefixField = c.pszPrefix;
        h.strSuffixField = c.pszSuffix;
        h.times = c.times;

        SBatchResult r = RunBatch(h);
        EXPECT_EQ(r.eEnd, EBatchEnd::Refused);
        ASSERT_EQ(h.shown.size(), 1u);
        EXPECT_EQ(h.shown[0].msg.eId, c.eId);
        EXPECT_EQ(h.shown[0].msg.strText, LoadResString(c.nTextId));
        EXPECT_EQ(h.shown[0].msg.strCaption, LoadResString(IDS_REFUSED_CAPTION));
        EXPECT_EQ(h.shown[0].msg.eStyle, EMsgStyle::Plain);
        EXPECT_EQ(h.nFocus, c.nFocus);
        // A refusal comes before the first progress change, unlike a stop, which has a label to
        // empty.
        EXPECT_TRUE(h.progress.empty()) << "the label changed";
        EXPECT_EQ(h.nRunDepth, 0);
        EXPECT_EQ(h.nRuns, 1) << "a refused run begins and ends too";
        // At most the source itself: the folder is still empty in the first case, and from the
        // second on it holds a.wav.
        EXPECT_LE(dir.List().size(), 1u) << "something was written";
    }
}

TEST_F(BatchRunTest, LengthEqualToTheZonesIsCut) {
    std::string strA = AddSource("a.wav");
    // Four times 250 is exactly 1000: zones that fill the whole length are allowed, and the
    // refusal starts one millisecond below.
    host.times = {0, 1000, 250, 250, 250, 250};
    EXPECT_EQ(Run().eEnd, EBatchEnd::Finished);
    EXPECT_EQ(ReadBytes(dir / "cut_a.wav"), EngineCut(strA));
}

// Only trailing white space goes; a leading blank is kept as part of the name. " p" before "a" and
// "s" after it give " pas.wav", and the trimmed pair is handed back to the host.
TEST_F(BatchRunTest, TrimsPrefixAndSuffixAtTheEndOnly) {
    AddSource("a.wav");
    host.strPrefixField = " p \t";
    host.strSuffixField = "s  ";
    Run();
    EXPECT_EQ(host.trimmed, (std::vector<std::pair<std::string, std::string>>{{" p", "s"}}));
    EXPECT_TRUE(FileExists(dir / " pas.wav"));
}

// bReplaced tells whether the old bytes must be gone afterwards; the answers are those the case is
// expected to use up.
struct SReplaceCase {
    const char* pszName;
    bool bReplaceBox;
    bool bSkipExisting;
    std::deque<EMsgButton> answers;
    bool bReplaced;
};

// The existing output belongs to the middle one of three entries, so each case also shows what
// becomes of the output made before it and whether the entry after it is still reached.
TEST_F(BatchRunTest, ExistingOutputIsReplacedOnlyWithTheBoxOrAYes) {
    const SReplaceCase kCases[] = {
        {"box ticked: no question", true, false, {}, true},
        {"box clear, Yes", false, false, {EMsgButton::Yes}, true},
        {"box clear, No", false, false, {EMsgButton::No}, false},
        {"existing files skipped: kept, no question, the run goes on", false, true, {}, false},
    };
    const Bytes kOld{'o', 'l', 'd'};
    for (const SReplaceCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CTempDir d;
        CScriptedHost h;
        h.strPrefixField = "cut_";
        h.times = {200, 1000, 50, 100, 100, 50};
        h.bReplaceBox = c.bReplaceBox;
        h.bSkipExisting = c.bSkipExisting;
        h.answers = c.answers;
        for (const char* pszName : {"a.wav", "b.wav", "c.wav"}) {
            h.entries.push_back(d / pszName);
            WriteBytes(h.entries.back(), Source(3000));
        }
        WriteBytes(d / "cut_b.wav", kOld);

        SBatchResult r = RunBatch(h);
        EXPECT_TRUE(FileExists(d / "cut_a.wav")) << "the earlier output is kept";
        EXPECT_EQ(ReadBytes(d / "cut_b.wav") != kOld, c.bReplaced);
        // The third output exists exactly when the run got to its end, whichever way the second
        // entry was settled.
        EXPECT_EQ(FileExists(d / "cut_c.wav"), r.eEnd == EBatchEnd::Finished);
        EXPECT_EQ(r.nFailed, 0);
        EXPECT_TRUE(h.answers.empty());
        if (c.bReplaceBox || c.bSkipExisting) {
            EXPECT_EQ(r.eEnd, EBatchEnd::Finished);
            EXPECT_EQ(h.shown.size(), 1u);  // the finishing message alone
            EXPECT_EQ(h.m_nDone, 3);        // a kept file counts as done
            continue;
        }
        ASSERT_GE(h.shown.size(), 1u);
        const SShown& q = h.shown[0];
        EXPECT_EQ(q.msg.eId, EBatchMessage::ReplaceQuestion);
        // The slash binds tighter than the plus, so the path is joined first and the text appended
        // to it; the other expected texts here are built the same way.
        EXPECT_EQ(MessageBoxText(q.msg), d / "cut_b.wav" + kReplaceTail);
        EXPECT_EQ(q.msg.strCaption, LoadResString(IDS_WARNING_CAPTION));
        EXPECT_EQ(q.msg.eStyle, EMsgStyle::Question);
        // The label still shows the previous entry while the question is open.
        EXPECT_EQ(q.nDone, 1);
        EXPECT_EQ(q.strCurName, "cut_a.wav");
        if (c.bReplaced) {
            EXPECT_EQ(r.eEnd, EBatchEnd::Finished);
        } else {
            // The question alone: a No ends the run without a finishing message.
            EXPECT_EQ(h.shown.size(), 1u);
            EXPECT_EQ(r.eEnd, EBatchEnd::Stopped);
            EXPECT_EQ(h.nFocus, 1);
            EXPECT_EQ(h.m_nTotal, 0);
            EXPECT_EQ(h.progress.back().nTotal, 0);
        }
    }
}

// A bad name stops the run instead of asking whether to go on, as the same prefix would spoil the
// following entries too. No entry counts as started, and the folder "no" is not created.
TEST_F(BatchRunTest, MissingFolderInThePrefixIsABadFileName) {
    AddSource("a.wav");
    AddSource("b.wav");
    host.strPrefixField = "no/";
    SBatchResult r = Run();
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].msg.eId, EBatchMessage::BadFileName);
    EXPECT_EQ(host.shown[0].msg.strText, LoadResString(IDS_BAD_FILE_NAME));
    EXPECT_EQ(host.shown[0].msg.strCaption, LoadResString(IDS_REFUSED_CAPTION));
    EXPECT_EQ(host.shown[0].msg.eStyle, EMsgStyle::Plain);
    EXPECT_EQ(host.shown[0].nDone, 0) << "stops at the first entry";
    ExpectStoppedAndLabelEmptied(r);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.wav", "b.wav"}));
}

// A separator would carry the output out of its source's folder, onto the
// source itself ("./") or into another folder that happens to exist.
TEST_F(BatchRunTest, SeparatorsInPrefixOrSuffixAreBadNames) {
    // The folder must exist, so that the names with "./" and "../" lead to real places and cannot
    // be refused merely because a folder is missing.
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
    const struct {
        const char* pszPrefix;
        const char* pszSuffix;
    } kCases[] = {{"./", ""}, {"../", ""}, {"sub/", ""}, {"", "/x"}, {"c_", "/"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.pszPrefix) + "|" + c.pszSuffix);
        CScriptedHost h;
        h.strPrefixField = c.pszPrefix;
        h.strSuffixField = c.pszSuffix;
        // With the box ticked nothing would be asked: for "./" the output is the source itself,
        // and a run that let the name through would replace it silently. The bytes are compared
        // for that reason.
        h.bReplaceBox = true;
        h.times = {200, 1000, 50, 100, 100, 50};
        h.entries = {dir / "sub/a.wav"};
        WriteBytes(h.entries[0], Source(3000));
        const Bytes before = ReadBytes(h.entries[0]);
        SBatchResult r = RunBatch(h);
        EXPECT_EQ(r.eEnd, EBatchEnd::Stopped);
        ASSERT_EQ(h.shown.size(), 1u);
        EXPECT_EQ(h.shown[0].msg.eId, EBatchMessage::BadFileName);
        EXPECT_EQ(h.nFocus, 1);
        EXPECT_EQ(ReadBytes(h.entries[0]), before);
        // For "../" the output would land here, beside "sub".
        EXPECT_EQ(dir.List(), (std::vector<std::string>{"sub"}));
        EXPECT_EQ(ListFolder(dir / "sub"), (std::vector<std::string>{"a.wav"}));
    }
}

// Another spelling, a link or another name of the source: replacing the output
// would replace the source with its own cut. Refused before any question.
TEST_F(BatchRunTest, AnOutputThatIsItsSourceIsRefused) {
    const struct {
        const char* pszWhat;
        bool bReplaceBox;
        bool bHardLink;
    } kCases[] = {
        {"a link, box ticked", true, false},
        {"a link, box clear", false, false},
        {"another name", true, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        CTempDir d;
        CScriptedHost h;
        h.strPrefixField = "c_";
        h.bReplaceBox = c.bReplaceBox;
        h.times = {200, 1000, 50, 100, 100, 50};
        // The prefix turns a.wav into c_a.wav, which is the file the entry a.wav really refers to.
        // The names differ, so comparing paths as text would not reveal that source and output are
        // one file.
        WriteBytes(d / "c_a.wav", Source(3000));
        if (c.bHardLink)
            ASSERT_EQ(::link((d / "c_a.wav").c_str(), (d / "a.wav").c_str()), 0);
        else
            ASSERT_EQ(::symlink("c_a.wav", (d / "a.wav").c_str()), 0);
        h.entries = {d / "a.wav"};
        SBatchResult r = RunBatch(h);
        EXPECT_EQ(r.eEnd, EBatchEnd::Stopped);
        // One message even with the box clear: the replace question does not come first, for a Yes
        // to it would cost the source.
        ASSERT_EQ(h.shown.size(), 1u);
        EXPECT_EQ(h.shown[0].msg.eId, EBatchMessage::BadFileName);
        EXPECT_EQ(h.shown[0].msg.strText, LoadResString(IDS_BAD_FILE_NAME));
        EXPECT_EQ(h.nFocus, 1);
        EXPECT_EQ(ReadBytes(d / "c_a.wav"), Source(3000));
        EXPECT_EQ(d.List(), (std::vector<std::string>{"a.wav", "c_a.wav"}));
    }
}

// Anything at the output's name counts as there: the question comes first,
// and what cannot be replaced then fails the cut without writing anything.
TEST_F(BatchRunTest, AnythingAtTheOutputsNameIsAskedAbout) {
    AddSource("a.wav");
    AddSource("b.wav");
    AddSource("c.wav");
    WriteBytes(dir / "cut_a.wav", Bytes{'o', 'l', 'd'});
    // Write permission only: for an ordinary user a check that tries to open the file for reading
    // would take it for absent.
    ASSERT_EQ(::chmod((dir / "cut_a.wav").c_str(), 0200), 0);
    // A link to nothing: a check that follows links would find no file here.
    ASSERT_EQ(::symlink("nowhere.wav", (dir / "cut_b.wav").c_str()), 0);
    ASSERT_EQ(::mkdir((dir / "cut_c.wav").c_str(), 0755), 0);
    // In order: replace a, replace b, go on after b failed, replace c, go on after c failed.
    host.answers = {EMsgButton::Yes, EMsgButton::Yes, EMsgButton::Yes, EMsgButton::Yes, EMsgButton::Yes};
    SBatchResult r = Run();
    EXPECT_EQ(r.eEnd, EBatchEnd::Finished);
    // The link and the folder fail; the unreadable file is replaced like another.
    EXPECT_EQ(r.nFailed, 2);
    std::vector<std::string> texts;
    for (const SShown& s : host.shown)
        texts.push_back(MessageBoxText(s.msg));
    const std::string kCreate = "\n" + LoadResString(IDS_CLIP_CREATE) + "\n\n";
    EXPECT_EQ(texts, (std::vector<std::string>{
                         dir / "cut_a.wav" + kReplaceTail,
                         dir / "cut_b.wav" + kReplaceTail,
                         dir / "b.wav" + kCreate + kContinue,
                         dir / "cut_c.wav" + kReplaceTail,
                         dir / "c.wav" + kCreate + kContinue,
                         kFinished,
                     }));
    // Read permission is given back first, or ReadBytes could not look at the result if the mode
    // had been kept.
    ASSERT_EQ(::chmod((dir / "cut_a.wav").c_str(), 0600), 0);
    EXPECT_EQ(SamplesOfNewFile(ReadBytes(dir / "cut_a.wav")).size(), 1000u);
    // The same six names as before the run: the failed cuts leave no partial or temporary file
    // behind.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.wav", "b.wav", "c.wav", "cut_a.wav", "cut_b.wav", "cut_c.wav"}));
}

TEST_F(BatchRunTest, FailedCutAsksWhetherToGoOn) {
    for (EMsgButton answer : {EMsgButton::Yes, EMsgButton::No}) {
        bool bGoOn = answer == EMsgButton::Yes;
        SCOPED_TRACE(bGoOn ? "Yes" : "No");
        CTempDir d;
        CScriptedHost h;
        h.strPrefixField = "cut_";
        h.times = {200, 1000, 50, 100, 100, 50};
        h.answers = {answer};
        h.entries = {d / "bad.wav", d / "good.wav"};
        // 64 bytes of 'x' can be opened and read but are no wave file, so the failure comes from
        // the content and not from the system.
        WriteBytes(h.entries[0], Bytes(64, 'x'));
        WriteBytes(h.entries[1], Source(3000));

        SBatchResult r = RunBatch(h);
        ASSERT_GE(h.shown.size(), 1u);
        const SShown& q = h.shown[0];
        EXPECT_EQ(q.msg.eId, EBatchMessage::CutFailed);
        EXPECT_EQ(MessageBoxText(q.msg), d / "bad.wav" + "\n" + LoadResString(IDS_CLIP_NOT_WAVE) + "\n\n" + kContinue);
        EXPECT_EQ(q.msg.strCaption, LoadResString(IDS_REFUSED_CAPTION));
        EXPECT_EQ(q.msg.eStyle, EMsgStyle::Question);
        // The failure counts even when the user then ends the run.
        EXPECT_EQ(r.nFailed, 1);
        EXPECT_EQ(FileExists(d / "cut_good.wav"), bGoOn);
        if (bGoOn) {
            EXPECT_EQ(r.eEnd, EBatchEnd::Finished);
            EXPECT_EQ(h.nFocus, 0);
            ASSERT_EQ(h.shown.size(), 2u);
            EXPECT_EQ(h.shown[1].msg.eId, EBatchMessage::Finished);
        } else {
            EXPECT_EQ(r.eEnd, EBatchEnd::Stopped);
            EXPECT_EQ(h.shown.size(), 1u);
            EXPECT_EQ(h.nFocus, 1);
            EXPECT_EQ(h.progress.back().nTotal, 0);
        }
    }
}

TEST_F(BatchRunTest, AStopEndsTheRunWhereItIsWithoutAWord) {
    // Three entries; the second's output is there from before and replaced
    // with the box ticked.
    struct SCase {
        const char* pszName;
        std::function<bool(const CScriptedHost&)> stopWhen;
        std::vector<const char*> cut;
    };
    // The stop is placed by two counters: the byte total is above 0 only inside a cut, so number 1
    // with total 0 falls after the first file is done, and number 2 with a total falls within the
    // second.
    const SCase kCases[] = {
        {"between the first and the second",
         [](const CScriptedHost& h) { return h.m_nDone == 1 && h.m_nBytesTotal == 0; }, {"cut_a.wav"}},
        {"in the middle of the second", [](const CScriptedHost& h) { return h.m_nDone == 2 && h.m_nBytesTotal > 0; },
         {"cut_a.wav"}},
        {"never", nullptr, {"cut_a.wav", "cut_b.wav", "cut_c.wav"}},
    };
    const Bytes old = {'o', 'l', 'd'};
    for (const SCase& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CTempDir d;
        CScriptedHost h;
        h.strPrefixField = "cut_";
        h.bReplaceBox = true;
        h.times = {200, 1000, 50, 100, 100, 50};
        for (const char* pszName : {"a.wav", "b.wav", "c.wav"}) {
            WriteBytes(d / pszName, Source(3000));
            h.entries.push_back(d / pszName);
        }
        WriteBytes(d / "cut_b.wav", old);
        h.stopWhen = c.stopWhen;

        const SBatchResult r = RunBatch(h);
        EXPECT_EQ(r.eEnd, c.stopWhen ? EBatchEnd::Stopped : EBatchEnd::Finished);
        EXPECT_EQ(r.nFailed, 0);
        // A stop the user asked for needs no confirmation, so the recorded messages stay empty.
        EXPECT_EQ(h.shown.size(), c.stopWhen ? 0u : 1u) << "no question, no finishing message";
        EXPECT_EQ(h.nFocus, c.stopWhen ? 1 : 0);
        ASSERT_FALSE(h.progress.empty());
        EXPECT_EQ(h.progress.back().nTotal, 0) << "the label is cleared";
        EXPECT_EQ(h.progress.back().nBytesTotal, 0) << "the bar is cleared";
        for (const char* pszName : c.cut)
            EXPECT_EQ(SamplesOfNewFile(ReadBytes(d / pszName)).size(), 1000u) << pszName;
        // Both stopped cases list one finished cut. The second output must still hold its old
        // bytes, even when the stop came in the middle of replacing it, and the listing shows
        // neither a third output nor a leftover of the broken cut.
        if (c.cut.size() == 1) {
            EXPECT_EQ(ReadBytes(d / "cut_b.wav"), old);
            EXPECT_EQ(d.List(), (std::vector<std::string>{"a.wav", "b.wav", "c.wav", "cut_a.wav", "cut_b.wav"}));
        }
    }
}

// The host words a failed cut's cause from the clipper's text and the
// system's error code behind it.
TEST_F(BatchRunTest, TheHostWordsAFailedCutsCause) {
    host.bWordCauses = true;
    // The first entry fails in the system with ENOENT, the second opens normally and is rejected
    // for its content, so its code is 0. A stale code carried over from the first would show in
    // the second text.
    host.entries = {dir / "missing.wav", dir / "bad.wav"};
    WriteBytes(dir / "bad.wav", Bytes(64, 'x'));
    host.answers = {EMsgButton::Yes, EMsgButton::Yes};
    EXPECT_EQ(Run().nFailed, 2);
    ASSERT_EQ(host.shown.size(), 3u);
    EXPECT_EQ(MessageBoxText(host.shown[0].msg),
              dir / "missing.wav" + "\n" + LoadResString(IDS_CLIP_OPEN) + " [" + std::to_string(ENOENT) + "]\n\n" + kContinue);
    EXPECT_EQ(MessageBoxText(host.shown[1].msg), dir / "bad.wav" + "\n" + LoadResString(IDS_CLIP_NOT_WAVE) + " [0]\n\n" + kContinue);
}

// A segment outside the source's audio is cut all the same; the host hears
// where the audio ended.
TEST_F(BatchRunTest, SegmentsPastTheEndOfTheAudioAreNoted) {
    const struct {
        const char* pszWhat;
        uint32_t dwFrom;
        // No value means that no note is expected.
        std::optional<EShortSegment> eKind;
        // How far into the segment the audio ended. From 2500 the segment would last to 3500, but
        // the audio stops at 3000, so 500 ms are covered; from 2000 it ends at exactly 3000, which
        // is not short.
        uint64_t nIntoSegmentMs;
    } kCases[] = {
        {"starts at the end", 3000, EShortSegment::StartsAfterEnd, 0},
        {"starts past the end", 5000, EShortSegment::StartsAfterEnd, 0},
        {"runs past the end", 2500, EShortSegment::EndsEarly, 500},
        {"ends with the audio", 2000, std::nullopt, 0},
        {"ends inside the audio", 0, std::nullopt, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        CTempDir d;
        CScriptedHost h;
        h.strPrefixField = "cut_";
        h.times = {c.dwFrom, 1000, 0, 0, 0, 0};
        h.entries = {d / "a.wav"};
        WriteBytes(h.entries[0], Source(3000));
        EXPECT_EQ(RunBatch(h).eEnd, EBatchEnd::Finished);
        if (!c.eKind) {
            EXPECT_TRUE(h.notes.empty());
            continue;
        }
        ASSERT_EQ(h.notes.size(), 1u);
        EXPECT_EQ(h.notes[0].eKind, *c.eKind);
        EXPECT_EQ(h.notes[0].strOutput, "cut_a.wav");
        EXPECT_EQ(h.notes[0].nAudioMs, 3000u);
        // The offset is compared for this kind alone; a segment that starts after the end has no
        // audio in it to measure.
        if (c.eKind == EShortSegment::EndsEarly) {
            EXPECT_EQ(h.notes[0].nIntoSegmentMs, c.nIntoSegmentMs);
        }
    }
}

// The output takes the source's title and the ending .wav, so take.wav and take.aif both lead to
// cut_take.wav. The second entry meets the file that the same run has just written and has to ask,
// and after the Yes the second cut is the one that stays.
TEST_F(BatchRunTest, TwoSourcesWithOneTitleShareTheirOutput) {
    AddSource("take.wav", 0);
    std::string strSecond = AddSource("take.aif", 77);
    host.answers = {EMsgButton::Yes};
    EXPECT_EQ(Run().eEnd, EBatchEnd::Finished);
    EXPECT_EQ(host.shown[0].msg.eId, EBatchMessage::ReplaceQuestion);
    EXPECT_EQ(MessageBoxText(host.shown[0].msg), dir / "cut_take.wav" + kReplaceTail);
    EXPECT_EQ(ReadBytes(dir / "cut_take.wav"), EngineCut(strSecond));
}

TEST_F(BatchRunTest, OutputMayBeAnotherEntrysSource) {
    std::string strB = AddSource("b.wav");
    std::string strXb = AddSource("xb.wav", 33);
    host.strPrefixField = "x";
    host.bReplaceBox = true;
    // Taken before the run, in which b.wav's output xb.wav overwrites the source of the second
    // entry.
    Bytes cutOfB = EngineCut(strB);
    EXPECT_EQ(Run().eEnd, EBatchEnd::Finished);
    // The first entry replaced the second's source; the second then cut that.
    EXPECT_EQ(ReadBytes(strXb), cutOfB);
    // Made after the run, so the reference comes from the replaced xb.wav. That file holds 1000 ms
    // now, and the segment from 200 to 1200 reaches past its end.
    EXPECT_EQ(ReadBytes(dir / "xxb.wav"), EngineCut(strXb));
}

// Cuts side by side: the host hears everything on its own thread, counts
// the files done against all, names no file, and sees each failure and note.
TEST_F(BatchRunTest, SeveralJobsTellTheHostOnItsOwnThread) {
    std::vector<std::string> sources;
    for (int i = 0; i < 6; ++i)
        sources.push_back(AddSource("s" + std::to_string(i) + ".wav", static_cast<uint8_t>(i)));
    host.entries.push_back(dir / "missing.wav");
    // The segment starts at 200 ms, while this source ends at 100.
    WriteBytes(dir / "short.wav", Source(100));  // the segment starts after its end
    host.entries.push_back(dir / "short.wav");
    host.answers = {EMsgButton::Yes};

    // Three cuts at a time over eight entries, so several are under way together and may finish in
    // another order than listed.
    SBatchResult r = Run(3);
    EXPECT_EQ(r.eEnd, EBatchEnd::Finished);
    EXPECT_EQ(r.nFailed, 1);
    for (size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(ReadBytes(dir / ("cut_s" + std::to_string(i) + ".wav")), EngineCut(sources[i])) << i;
    // The one failure and the finishing message; the short segment arrives as a note and opens no
    // box.
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[0].msg.eId, EBatchMessage::CutFailed);
    EXPECT_EQ(host.shown[0].msg.strFile, dir / "missing.wav");
    ExpectFinishingMessageLast();
    ASSERT_EQ(host.notes.size(), 1u);
    EXPECT_EQ(host.notes[0].strOutput, "cut_short.wav");

    int32_t nDone = 0;
    for (const SProgress& p : host.progress) {
        if (p.nTotal == 0)
            continue;
        EXPECT_EQ(p.nTotal, 8);
        // The count may stay the same between updates but must not go back, whichever cut finishes
        // first.
        EXPECT_GE(p.nDone, nDone);
        EXPECT_EQ(p.strCurName, "");
        nDone = p.nDone;
    }
    // The failed entry is counted as done too, so the count reaches the total.
    EXPECT_EQ(nDone, 8);
}

}  // namespace
