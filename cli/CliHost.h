// SPDX-License-Identifier: MIT
#pragma once
// The batch run's host on a terminal or in a script: the list comes from the
// command line, messages go to standard error one line each, questions are
// asked on a terminal and answered by the options otherwise, and the progress
// is one line rewritten in place.

#include "batch/BatchHost.h"
#include "batch/BatchRun.h"
#include "cli/CliOptions.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct SCliStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool bInputIsTerminal;
    bool bOutputIsTerminal;
};

class CCliHost : public CBatchHost {
public:
    CCliHost(const SCliOptions& options, const SCliStreams& streams);

    SRunInputs ReadControls() override { return m_inputs; }
    void KeepTrimmedNames(const std::string&, const std::string&) override {}
    int GetEntryCount() const override { return static_cast<int>(m_entries.size()); }
    std::string GetEntryText(int nIndex) const override { return m_entries.at(static_cast<size_t>(nIndex)); }
    EMsgButton ShowMessage(const SBatchMessage& msg) override;
    std::string DescribeFailure(const std::string& strText, int nSystemError) const override;
    void NoteShortSegment(const SShortSegment& note) override;
    void FocusPrefix() override {}
    void BeginRun() override {}
    void EndRun() override {}
    void UpdateProgress() override;

private:
    EMsgButton Ask(const SBatchMessage& msg);
    EMsgButton AnswerUnasked(const SBatchMessage& msg) const;
    void ClearProgressLine();

    SRunInputs m_inputs;
    std::vector<std::string> m_entries;
    bool m_bKeepGoing;
    bool m_bShowProgress;
    bool m_bQuiet;
    SCliStreams m_io;
    bool m_bLineShown = false;
};

// "3/10 cut_take.wav [#####...............]  25%": the run's counters and the
// clipper's bytes. The bar stays empty, without a percentage, between files.
// Without a name (several cuts at once) it is "3/10 [#####...", the bar for
// the bytes of all cuts under way.
std::string FormatProgressLine(int32_t nDone, int32_t nTotal, const std::string& strName, int64_t nBytesDone,
                               int64_t nBytesTotal);

// A typed answer to a question: y or n (either case, or spelt out); an empty
// line takes eDefault, the question's default. Nothing for anything else.
std::optional<EMsgButton> ParseAnswer(const std::string& strLine, EMsgButton eDefault);

// An interruption's last words on the terminal: the line left open (the
// progress line, a question) is ended. Async-signal-safe.
void EndOpenLineOnInterrupt(int nSignal);

// "snipwright-cli: <file>: <text>", or "snipwright-cli: <text>" for a message
// about no file; a question's words are not part of it.
std::string FormatMessageLine(const SBatchMessage& msg);

// The clipper's text with the system's reason behind it, "error of wavefile
// writing. (No space left on device)"; the text alone for code 0.
std::string FailureWithReason(const std::string& strText, int nSystemError);

// "snipwright-cli: warning: <output>: ..." for a segment shorter than asked,
// the output named as the run's other messages name it.
std::string FormatShortSegmentLine(const SShortSegment& note);

// The run's messages that refuse its input, said as the command line's
// refusals are: ended by TryHelpLine().
bool IsRefusedInput(EBatchMessage eId);
// msg in the tool's words: the options it is about named, the times written
// as FormatAudioTime writes them; msg itself where the original texts are shown.
SBatchMessage InTheToolsWords(const SBatchMessage& msg, const SRunInputs& inputs);
std::string TryHelpLine();

// The exit status when the input was refused, by the command line or by the run.
constexpr int kExitRefused = 2;

// 0 when every file was cut, 1 when a file failed or the run stopped,
// kExitRefused when the input was refused.
int ExitStatusOf(const SBatchResult& result);
