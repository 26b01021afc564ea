#pragma once
// What the batch run needs from the window (or any other front end) that
// starts it: the list, the names and times the user set, message boxes, the
// prefix field's focus, the wait cursor and the progress display.
//
// The host keeps the run's inputs and progress counters as members, as the
// main window keeps them: the run reads the inputs after ReadControls, writes
// the trimmed prefix and suffix back, and sets the counters before each
// UpdateProgress. The clipper reports its byte progress to the same object.

#include "engine/ProgressTarget.h"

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
    TimesRefused,     // the clipper's own check of the times
    ReplaceQuestion,  // the output exists and may be replaced
    BadFileName,      // the output would leave its folder, has none, is unusable or is the source
    CutFailed,        // a cut failed; asks whether to go on
    Finished,
};

struct SBatchMessage {
    EBatchMessage eId;
    std::string strText;
    std::string strCaption;
    EMsgStyle eStyle;
};

class CBatchHost : public CProgressTarget {
public:
    // Brings the members below up to date with what the user has set.
    virtual void ReadControls() = 0;

    // The source list: full paths, in list order. The run asks for the count
    // again before every entry.
    virtual int GetEntryCount() const = 0;
    virtual std::string GetEntryText(int nIndex) const = 0;

    // Modal; returns the button pressed.
    virtual EMsgButton ShowMessage(const SBatchMessage& msg) = 0;
    virtual void FocusPrefix() = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // Inputs of a run. The prefix and suffix hold at most 5 bytes each.
    std::string m_strPrefix;
    std::string m_strSuffix;
    int32_t m_bReplace = 0;  // non-zero: replace an existing output without asking

    // The fourteen time values in whole units. Units do not carry: 75 seconds
    // are simply 75 seconds.
    int32_t m_nFromMin = 0;
    int32_t m_nFromSec = 0;
    int32_t m_nFromMs = 0;
    int32_t m_nLengthMin = 0;
    int32_t m_nLengthSec = 0;
    int32_t m_nLengthMs = 0;
    int32_t m_nHeadBlankSec = 0;
    int32_t m_nHeadBlankMs = 0;
    int32_t m_nFadeInSec = 0;
    int32_t m_nFadeInMs = 0;
    int32_t m_nFadeOutSec = 0;
    int32_t m_nFadeOutMs = 0;
    int32_t m_nTailBlankSec = 0;
    int32_t m_nTailBlankMs = 0;

    // Progress of a run: the entry being cut (from 1), the entries in the run
    // (0 when no run is going on) and the name of the output being written.
    int32_t m_nDone = 0;
    int32_t m_nTotal = 0;
    std::string m_strCurName;
};
