// SPDX-License-Identifier: MIT
#pragma once
// What the batch run needs from the window (or any other front end) that
// starts it: what the user set, the list, message boxes, the prefix field's
// focus, the start and end of a run, and the progress display.
//
// A run calls, in this order: BeginRun; ReadControls; KeepTrimmedNames (once
// the list is known not to be empty); then per entry GetEntryCount,
// ShouldStop, GetEntryText, ShowMessage and UpdateProgress as it goes
// (ShouldStop also between the pieces of a cut); EndRun; and, when every
// entry is done, the finishing message. All on the caller's thread, without
// returning to an event loop in between. The clipper
// reports its byte progress to the same object (CProgressTarget).

#include "batch/ShortSegment.h"
#include "engine/ProgressTarget.h"
#include "engine/CutTimes.h"
#include "engine/SoundFile.h"

#include <cstdint>
#include <string>

enum class EMsgStyle {
    Plain,     // OK only, no icon
    Question,  // Yes and No, question-mark icon, Yes the default button
};

enum class EMsgButton { Ok, Yes, No };

// Which of the run's messages is shown, for hosts that answer or report
// without a person in front of them.
enum class EBatchMessage {
    NoWavefile,
    NoPrefixOrSuffix,
    ZeroLength,
    LengthBelowZones,
    ReplaceQuestion,  // the output exists and may be replaced
    BadFileName,      // the output would leave its folder, has none, is unusable or is the source
    CutFailed,        // a cut failed; asks whether to go on
    Finished,
};

// A message in its parts, so that a window can show them as one box and a
// shell tool as one line.
struct SBatchMessage {
    EBatchMessage eId;
    std::string strText;  // what is said: "No Wavefile", a failed cut's cause, "This file already exists."
    std::string strCaption;
    EMsgStyle eStyle;
    std::string strFile = {};      // the file it is about (a failed source, an existing output); empty for none
    std::string strQuestion = {};  // what a question asks, after the text; empty for a plain message
};

// The message box's text: the file, the text and, after a blank line, the
// question ("%s\n%s\n\n%s"); the parts that are empty are left out.
std::string MessageBoxText(const SBatchMessage& msg);

// What the user set for one run, read from the controls at its start.
struct SRunInputs {
    std::string strPrefix;  // at most 5 bytes, as typed (the run trims it)
    std::string strSuffix;  // the same
    bool bReplace = false;  // replace an existing output without asking
    // The six times of the cut.
    SCutTimes times;
    // Keep an existing output and go on with the next entry, without asking
    // (never together with bReplace). The window has no such control.
    bool bSkipExisting = false;
    // The format of the new files; by default each source's own. The window
    // has no such control.
    SClipOutput output;
};

class CBatchHost : public CProgressTarget {
public:
    // The inputs as the user has set them now. Called once per run, after
    // BeginRun.
    virtual SRunInputs ReadControls() = 0;

    // The prefix and suffix with their trailing white space removed, as the
    // run will use them; the host keeps them so, without showing them: the
    // fields go on showing what was typed.
    virtual void KeepTrimmedNames(const std::string& strPrefix, const std::string& strSuffix) = 0;

    // The source list: full paths, in list order. The run asks for the count
    // again before every entry.
    virtual int GetEntryCount() const = 0;
    virtual std::string GetEntryText(int nIndex) const = 0;

    // Modal; returns the button pressed.
    virtual EMsgButton ShowMessage(const SBatchMessage& msg) = 0;

    // The words a failed cut's message gives for its cause: the clipper's
    // text, and the system's error code behind it (0 when there is none).
    // The window shows the text as it is.
    virtual std::string DescribeFailure(const std::string& strText, int /*nSystemError*/) const {
        return strText;
    }

    // A cut that came out shorter than asked (see SShortSegment); the run
    // goes on as after any other cut. The window says nothing of it.
    virtual void NoteShortSegment(const SShortSegment& /*note*/) {}
    virtual void FocusPrefix() = 0;

    // Called once each around every run, whichever way it ends: refused,
    // stopped or finished. Between the two the run holds the thread: the host
    // shows the wait cursor, takes no input and does not close. A finished
    // run ends before its finishing message: the work is over.
    virtual void BeginRun() = 0;
    virtual void EndRun() = 0;

    // Progress of a run, set by the run before each UpdateProgress: the entry
    // being cut (from 1), the entries in the run (0 when no run is going on:
    // the label is empty) and the name of the output being written. With
    // several cuts at once (RunBatch's jobs): the entries done, and no name.
    int32_t m_nDone = 0;
    int32_t m_nTotal = 0;
    std::string m_strCurName;
};
