// SPDX-License-Identifier: MIT
#include "batch/BatchRun.h"

#include "batch/BatchHost.h"
#include "batch/ComputeCutTimes.h"
#include "batch/OutputCheck.h"
#include "engine/WaveClipper.h"
#include "paths/PathUtil.h"
#include "paths/Text.h"
#include "platform/FileIo.h"
#include "platform/TrailingSpace.h"
#include "res/Strings.h"


namespace {
struct SFixedMessage {
    EBatchMessage eId;
    int nTextId;
};

// The run's messages whose words never change; all are plain, under the
// caption of refused input.
const SFixedMessage kFixedMessages[] = {
    {EBatchMessage::NoWavefile, IDS_NO_WAVEFILE},
    {EBatchMessage::NoPrefixOrSuffix, IDS_NO_PREFIX_OR_SUFFIX},
    {EBatchMessage::ZeroLength, IDS_ZERO_LENGTH},
    {EBatchMessage::LengthBelowZones, IDS_LENGTH_BELOW_ZONES},
    {EBatchMessage::BadFileName, IDS_BAD_FILE_NAME},
};

int FixedTextId(EBatchMessage eId) {
    for (const SFixedMessage& m : kFixedMessages) {
        if (m.eId == eId)
            return m.nTextId;
    }
    return IDS_NONE;
}

SBatchMessage FixedMessage(EBatchMessage eId) {
    return {eId, LoadResString(FixedTextId(eId)), LoadResString(IDS_REFUSED_CAPTION), EMsgStyle::Plain};
}

// Tells the host that a run holds the thread, for as long as it lasts,
// whichever way it ends.
class CRunScope {
public:
    explicit CRunScope(CBatchHost& host) : m_host(host) { m_host.BeginRun(); }
    ~CRunScope() { End(); }
    CRunScope(const CRunScope&) = delete;
    CRunScope& operator=(const CRunScope&) = delete;

    void End() {
        if (m_bEnded)
            return;
        m_bEnded = true;
        m_host.EndRun();
    }

private:
    CBatchHost& m_host;
    bool m_bEnded = false;
};

class CBatchRun {
public:
    explicit CBatchRun(CBatchHost& host) : m_host(host), m_clipper(&host) {}

    SBatchResult Run() {
        CRunScope scope(m_host);
        m_inputs = m_host.ReadControls();
        if (!CheckInput())
            return Result(EBatchEnd::Refused);
        // After CheckInput the clipper agrees with the times.
        m_clipper.SetTimes(m_times);
        m_host.m_nDone = 0;
        m_host.m_nTotal = m_host.GetEntryCount();
        for (int i = 0; i < m_host.GetEntryCount(); ++i) {
            if (!GoesOn() || !CutEntry(i)) {
                ClearLabel();
                return Result(EBatchEnd::Stopped);
            }
        }
        ClearLabel();
        // The last file is done: while the finishing message shows, the host
        // is idle again (an interruption ends the window in its own order).
        scope.End();
        Show({EBatchMessage::Finished, LoadResString(IDS_FINISHED), LoadResString(IDS_APP_NAME), EMsgStyle::Plain});
        return Result(EBatchEnd::Finished);
    }

private:
    bool CheckInput() {
        if (m_host.GetEntryCount() <= 0)
            return Refuse(EBatchMessage::NoWavefile);
        m_inputs.strPrefix = TrimTrailingSpace(m_inputs.strPrefix);
        m_inputs.strSuffix = TrimTrailingSpace(m_inputs.strSuffix);
        m_host.KeepTrimmedNames(m_inputs.strPrefix, m_inputs.strSuffix);
        if (m_inputs.strPrefix.empty() && m_inputs.strSuffix.empty()) {
            Refuse(EBatchMessage::NoPrefixOrSuffix);
            m_host.FocusPrefix();
            return false;
        }
        m_times = ComputeCutTimes(m_inputs.params);
        if (m_times.dwLength == 0)
            return Refuse(EBatchMessage::ZeroLength);
        if (IsLengthBelowZones(m_times))
            return Refuse(EBatchMessage::LengthBelowZones);
        return true;
    }

    // What becomes of an entry before its cut.
    enum class EEntryStep { Cut, Skip, Stop };

    // False when the run stops at this entry.
    bool CutEntry(int nIndex) {
        std::string strSource = TrimPathTrailingSpace(m_host.GetEntryText(nIndex));
        if (strSource.empty())
            return true;
        std::string strDest = m_paths.BuildOutputPath(strSource, m_inputs.strPrefix, m_inputs.strSuffix);
        const EEntryStep eStep = StepFor(strSource, strDest);
        if (eStep == EEntryStep::Stop)
            return false;
        m_host.m_strCurName = m_paths.GetNamePart(strDest);
        ++m_host.m_nDone;
        m_host.UpdateProgress();
        if (eStep == EEntryStep::Skip)
            return true;
        if (m_clipper.Cut(strSource, strDest) == 0) {
            NoteIfShort(m_host.m_strCurName);
            return true;
        }
        if (m_clipper.GetError() == EClipError::Stopped)
            return StopAtRequest();
        ++m_nFailed;
        return AskToGoOn(strSource);
    }

    void NoteIfShort(const std::string& strOutput) {
        if (const std::optional<SShortSegment> note = ShortSegmentOf(m_clipper.GetSegmentExtent(), strOutput))
            m_host.NoteShortSegment(*note);
    }

    EEntryStep StepFor(const std::string& strSource, const std::string& strDest) {
        // A source path too long to open is the cut's to report, under its own name.
        if (strSource.size() > kMaxPathBytes)
            return EEntryStep::Cut;
        if (m_paths.HoldsSeparator(m_inputs.strPrefix) || m_paths.HoldsSeparator(m_inputs.strSuffix))
            return StopAtBadName();
        switch (TestOutputPath(strDest, strSource)) {
        case EOutputState::Absent:
            return EEntryStep::Cut;
        case EOutputState::BadPath:
        case EOutputState::IsSource:
            return StopAtBadName();
        case EOutputState::Exists:
            break;
        }
        if (m_inputs.bReplace)
            return EEntryStep::Cut;
        if (m_inputs.bSkipExisting)
            return EEntryStep::Skip;
        EMsgButton answer = Show({EBatchMessage::ReplaceQuestion, LoadResString(IDS_FILE_EXISTS),
                                  LoadResString(IDS_WARNING_CAPTION), EMsgStyle::Question, strDest,
                                  LoadResString(IDS_REPLACE_QUESTION)});
        if (answer == EMsgButton::Yes)
            return EEntryStep::Cut;
        m_host.FocusPrefix();
        return EEntryStep::Stop;
    }

    EEntryStep StopAtBadName() {
        Show(FixedMessage(EBatchMessage::BadFileName));
        m_host.FocusPrefix();
        return EEntryStep::Stop;
    }

    bool AskToGoOn(const std::string& strSource) {
        SBatchMessage msg{EBatchMessage::CutFailed,
                          m_host.DescribeFailure(m_clipper.GetErrorText(), m_clipper.GetSystemError()),
                          LoadResString(IDS_REFUSED_CAPTION), EMsgStyle::Question, strSource,
                          LoadResString(IDS_CONTINUE)};
        if (Show(msg) == EMsgButton::Yes)
            return true;
        m_host.FocusPrefix();
        return false;
    }

    // False when the host asked to stop before the next entry.
    bool GoesOn() { return !m_host.ShouldStop() || StopAtRequest(); }

    // The host asked to stop: the run ends where it is, as after a No.
    bool StopAtRequest() {
        m_host.FocusPrefix();
        return false;
    }

    // Empties the progress label: no run is going on any more.
    void ClearLabel() {
        m_host.m_nTotal = 0;
        m_host.UpdateProgress();
    }

    bool Refuse(EBatchMessage eId) {
        Show(FixedMessage(eId));
        return false;
    }

    EMsgButton Show(const SBatchMessage& msg) { return m_host.ShowMessage(msg); }

    SBatchResult Result(EBatchEnd eEnd) const { return {eEnd, m_nFailed}; }

    CBatchHost& m_host;
    CWaveClipper m_clipper;
    CPathUtil m_paths;
    SRunInputs m_inputs;
    SCutTimes m_times;
    int m_nFailed = 0;
};
}  // namespace

SBatchResult RunBatch(CBatchHost& host) {
    CBatchRun run(host);
    return run.Run();
}

std::string MessageBoxText(const SBatchMessage& msg) {
    std::string strBox = msg.strFile.empty() ? msg.strText : msg.strFile + "\n" + msg.strText;
    if (!msg.strQuestion.empty())
        strBox += "\n\n" + msg.strQuestion;
    return strBox;
}
