// SPDX-License-Identifier: MIT
#include "cli/CliHost.h"

#include "batch/ShortSegment.h"
#include "cli/SourceList.h"
#include "res/Translation.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <istream>
#include <ostream>
#include <unistd.h>

namespace {
constexpr int kBarWidth = 20;
const char kProgram[] = "snipwright-cli";
// The carriage return goes back to the first column and the escape sequence erases to the line's
// end, so a shorter progress line leaves nothing of a longer one behind it.
const char kEraseLine[] = "\r\033[K";

// The descriptor whose line is left open (the progress line, a question
// waiting for its answer), -1 for none: an interruption ends that line.
volatile sig_atomic_t g_nOpenLineFd = -1;

std::string Lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, so each byte passes through
    // unsigned char: a UTF-8 byte would be negative where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

CCliHost::CCliHost(const SCliOptions& options, const SCliStreams& streams)
    : m_inputs{options.strPrefix, options.strSuffix, options.bReplace, options.times,
               options.bSkipExisting, options.output},
      m_entries(MakeSourceList(options.files)),
      m_bKeepGoing(options.bKeepGoing),
      m_bShowProgress(streams.bOutputIsTerminal && !options.bQuiet),
      m_bQuiet(options.bQuiet),
      m_io(streams) {}

// Only the finishing message goes to the output stream, and --quiet drops it; everything else goes
// to the error stream, quiet or not. The progress line is erased first, so that a message never
// starts behind a half-drawn bar.
EMsgButton CCliHost::ShowMessage(const SBatchMessage& msg) {
    ClearProgressLine();
    if (msg.eId == EBatchMessage::Finished) {
        if (!m_bQuiet)
            m_io.out << msg.strText << '\n' << std::flush;
        return EMsgButton::Ok;
    }
    // Questions leave here with their text as it came; only the messages below are reworded for
    // the tool.
    if (msg.eStyle == EMsgStyle::Question)
        return Ask(msg);
    if (IsRefusedInput(msg.eId)) {
        m_io.err << FormatMessageLine(InTheToolsWords(msg, m_inputs)) << '\n' << TryHelpLine() << '\n' << std::flush;
        return EMsgButton::Ok;
    }
    m_io.err << FormatMessageLine(InTheToolsWords(msg, m_inputs)) << '\n' << std::flush;
    return EMsgButton::Ok;
}

std::string CCliHost::DescribeFailure(const std::string& strText, int nSystemError) const {
    return FailureWithReason(strText, nSystemError);
}

// Said whatever --quiet says: the file is not what was asked.
void CCliHost::NoteShortSegment(const SShortSegment& note) {
    ClearProgressLine();
    m_io.err << FormatShortSegmentLine(note) << '\n' << std::flush;
}

// Without a terminal the message is said and the options answer, unasked.
EMsgButton CCliHost::Ask(const SBatchMessage& msg) {
    if (!m_io.bInputIsTerminal) {
        m_io.err << FormatMessageLine(msg) << '\n' << std::flush;
        return AnswerUnasked(msg);
    }
    // As cp -i and mv -i ask, a file is replaced only on a typed yes; going
    // on after a failed file is the question's own default.
    const EMsgButton eDefault = msg.eId == EBatchMessage::ReplaceQuestion ? EMsgButton::No : EMsgButton::Yes;
    // The capital letter in the brackets shows which answer an empty line gives.
    const std::string strPrompt =
        FormatMessageLine(msg) + " " + msg.strQuestion + (eDefault == EMsgButton::Yes ? " [Y/n] " : " [y/N] ");
    std::string strLine;
    // An answer ParseAnswer doesn't know brings the same prompt again; only a known answer or the
    // end of the input leaves the loop.
    for (;;) {
        m_io.err << strPrompt << std::flush;
        // While getline waits, the prompt stands on a line without its end, which
        // EndOpenLineOnInterrupt would have to finish. The mark goes as soon as the read returns,
        // before anything else is written.
        g_nOpenLineFd = STDERR_FILENO;
        const bool bRead = static_cast<bool>(std::getline(m_io.in, strLine));
        g_nOpenLineFd = -1;
        // No Enter was echoed at the end of the input, so the prompt's line is ended here. The
        // answer is No even where an empty line would have meant Yes.
        if (!bRead) {
            m_io.err << '\n' << std::flush;
            return EMsgButton::No;  // no one left to answer
        }
        if (std::optional<EMsgButton> answer = ParseAnswer(strLine, eDefault))
            return *answer;
    }
}

// --keep-going is the Yes to going on. The replace question only comes when
// neither --replace nor --skip-existing was given: the existing file is kept.
EMsgButton CCliHost::AnswerUnasked(const SBatchMessage& msg) const {
    // The message is checked as well as the option: --keep-going alone must not become a Yes to
    // replacing a file.
    if (msg.eId == EBatchMessage::CutFailed && m_bKeepGoing)
        return EMsgButton::Yes;
    return EMsgButton::No;
}

void CCliHost::UpdateProgress() {
    if (!m_bShowProgress)
        return;
    // A total of 0 means there is nothing to count, so the line is taken away instead of drawn.
    if (m_nTotal == 0) {
        ClearProgressLine();
        return;
    }
    m_io.out << kEraseLine << FormatProgressLine(m_nDone, m_nTotal, m_strCurName, m_nBytesDone, m_nBytesTotal)
             << std::flush;
    m_bLineShown = true;
    // The line just written has no newline, so an interruption from here on has to end it.
    g_nOpenLineFd = STDOUT_FILENO;
}

void CCliHost::ClearProgressLine() {
    // The mark is set only where progress is drawn, so output that is no terminal gets no escape
    // codes from here.
    if (!m_bLineShown)
        return;
    m_io.out << kEraseLine << std::flush;
    m_bLineShown = false;
    g_nOpenLineFd = -1;
}

// Runs as a signal handler, so it keeps to reading a volatile sig_atomic_t and calling write(),
// which is async-signal-safe; the streams are not.
void EndOpenLineOnInterrupt(int) {
    const int fd = g_nOpenLineFd;
    if (fd >= 0)
        (void)!::write(fd, "\n", 1);
}

// With 5 of 8 bytes done, 5 * 20 / 8 fills 12 of the 20 places and 5 * 100 / 8 gives 62%. Both
// round down, so a full bar and 100% appear only when all bytes are done. A total of 0 or less
// gives dots without a percentage, which also avoids dividing by zero.
std::string FormatProgressLine(int32_t nDone, int32_t nTotal, const std::string& strName, int64_t nBytesDone,
                               int64_t nBytesTotal) {
    std::string strLine = std::to_string(nDone) + "/" + std::to_string(nTotal) + (strName.empty() ? "" : " ") +
                          strName + " [";
    if (nBytesTotal <= 0)
        return strLine + std::string(kBarWidth, '.') + "]";
    // Held within the bar, whatever a host is handed.
    int64_t nShown = std::clamp<int64_t>(nBytesDone, 0, nBytesTotal);
    int nFilled = static_cast<int>(nShown * kBarWidth / nBytesTotal);
    std::string strPercent = std::to_string(nShown * 100 / nBytesTotal);
    // The number is padded to three places, so the line keeps its width from 0% to 100%.
    return strLine + std::string(nFilled, '#') + std::string(kBarWidth - nFilled, '.') + "] " +
           std::string(3 - std::min<size_t>(3, strPercent.size()), ' ') + strPercent + "%";
}

// Case is ignored but the line is compared whole: "YES" is a Yes, while "y " with a blank after it
// gives nullopt, and Ask puts the question again.
std::optional<EMsgButton> ParseAnswer(const std::string& strLine, EMsgButton eDefault) {
    std::string strAnswer = Lower(strLine);
    if (strAnswer.empty())
        return eDefault;
    if (strAnswer == "y" || strAnswer == "yes")
        return EMsgButton::Yes;
    if (strAnswer == "n" || strAnswer == "no")
        return EMsgButton::No;
    return std::nullopt;
}

std::string FormatMessageLine(const SBatchMessage& msg) {
    std::string strLine = std::string(kProgram) + ": ";
    if (!msg.strFile.empty())
        strLine += msg.strFile + ": ";
    return strLine + msg.strText;
}

// An error number of 0 stands for no system reason, and the text stays as it is; ENOENT would add
// strerror's words in brackets.
std::string FailureWithReason(const std::string& strText, int nSystemError) {
    if (nSystemError == 0)
        return strText;
    return strText + " (" + std::strerror(nSystemError) + ")";
}

std::string FormatShortSegmentLine(const SShortSegment& note) {
    const std::string& strOutput = note.strOutputPath.empty() ? note.strOutput : note.strOutputPath;
    return std::string(kProgram) + ": " + TranslateText("warning") + ": " + strOutput + ": " + ShortSegmentText(note);
}

// These are the messages ShowMessage follows with the hint at --help. BadFileName is reworded for
// the tool too, but gets no hint.
bool IsRefusedInput(EBatchMessage eId) {
    switch (eId) {
    case EBatchMessage::NoWavefile:
    case EBatchMessage::NoPrefixOrSuffix:
    case EBatchMessage::ZeroLength:
    case EBatchMessage::LengthBelowZones:
        return true;
    default:
        return false;
    }
}

// The window's words name its controls; a user of the tool reads the
// options instead, in any language that has a catalogue. The original
// texts stay for Japanese and the C locale.
SBatchMessage InTheToolsWords(const SBatchMessage& msg, const SRunInputs& inputs) {
    if (ShownLanguage().empty())
        return msg;
    // Only the text of the copy changes; the file, style and id stay as the batch gave them.
    SBatchMessage said = msg;
    const SCutTimes& times = inputs.times;
    switch (msg.eId) {
    case EBatchMessage::NoWavefile:
        said.strText = TranslateText("no FILE was given: name the WAV files to cut, or a list of them with --files-from");
        break;
    case EBatchMessage::NoPrefixOrSuffix:
        said.strText = TranslateText("--prefix and --suffix are both empty or blank: give at least one");
        break;
    case EBatchMessage::ZeroLength:
        said.strText = TranslateText("--length must be longer than 0");
        break;
    case EBatchMessage::BadFileName:
        said.strText = TranslateText("--prefix and --suffix make no usable name for the new file: change them");
        break;
    case EBatchMessage::LengthBelowZones: {
        // Widening the first term makes the whole sum 64-bit, so large zones cannot wrap round to
        // a small total. Zones of 1000, 2000, 4000 and 1000 give 8000 for %2.
        const uint64_t nZones = uint64_t{times.dwHeadBlank} + times.dwFadeIn + times.dwFadeOut + times.dwTailBlank;
        said.strText = FillPattern(TranslateText("--length (%1) must be at least --head-blank + --fade-in + "
                                                 "--fade-out + --tail-blank (%2)"),
                                   {FormatAudioTime(times.dwLength), FormatAudioTime(nZones)});
        break;
    }
    default:
        break;
    }
    return said;
}

std::string TryHelpLine() { return TranslateText("Try 'snipwright-cli --help'."); }

int ExitStatusOf(const SBatchResult& result) {
    switch (result.eEnd) {
    case EBatchEnd::Refused:
        return kExitRefused;
    case EBatchEnd::Stopped:
        return 1;
    case EBatchEnd::Finished:
        break;
    }
    // A run that went on past failed files still ends as Finished, so the count of failures
    // decides: one is enough for status 1.
    return result.nFailed == 0 ? 0 : 1;
}
