// SPDX-License-Identifier: MIT
#include "batch/BatchRun.h"

#include "batch/BatchHost.h"
#include "batch/CutFiles.h"
#include "batch/CutPool.h"
#include "batch/OutputCheck.h"
#include "engine/WaveClipper.h"
#include "paths/PathUtil.h"
#include "paths/SoundFormats.h"
#include "paths/Text.h"
#include "platform/SourcePath.h"
#include "res/Strings.h"

#include <algorithm>
#include <utility>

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

// How often the progress of cuts under way is shown, at the least.
constexpr std::chrono::milliseconds kProgressInterval{100};

class CBatchRun {
public:
    CBatchRun(CBatchHost& host, int nJobs) : m_host(host), m_clipper(&host), m_nJobs(nJobs) {}

    SBatchResult Run() {
        CRunScope scope(m_host);
        m_inputs = m_host.ReadControls();
        if (!CheckInput())
            return Result(EBatchEnd::Refused);
        // After CheckInput the clipper agrees with the times.
        m_clipper.SetTimes(m_inputs.times);
        m_clipper.SetOutput(m_inputs.output);
        m_host.m_nDone = 0;
        m_host.m_nTotal = m_host.GetEntryCount();
        const bool bReachedEnd = m_nJobs > 1 ? CutSideBySide() : CutOneByOne();
        ClearLabel();
        if (!bReachedEnd)
            return Result(EBatchEnd::Stopped);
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
        if (m_inputs.times.dwLength == 0)
            return Refuse(EBatchMessage::ZeroLength);
        if (IsLengthBelowZones(m_inputs.times))
            return Refuse(EBatchMessage::LengthBelowZones);
        return true;
    }

    // What becomes of an entry before its cut.
    enum class EEntryStep { Cut, Skip, Stop };

    // False when the run stopped; the list is read again before every entry.
    bool CutOneByOne() {
        for (int i = 0; i < m_host.GetEntryCount(); ++i) {
            if (!GoesOn() || !CutEntry(i))
                return false;
        }
        return true;
    }

    // The entry's source, trimmed, and its output; false for a blank entry.
    bool PathsOf(int nIndex, CSourcePath& source, std::string& strDest) const {
        source = CSourcePath(m_host.GetEntryText(nIndex));
        if (source.IsBlank())
            return false;
        const std::string strFormat =
            m_inputs.output.strFormat.empty() ? SourceFormatName(source) : m_inputs.output.strFormat;
        // A format of the library outside the table keeps the library's name as its extension.
        const SSoundFormat* pRow = SoundFormatNamed(strFormat);
        strDest = m_paths.BuildOutputPath(source.Path(), m_inputs.strPrefix, m_inputs.strSuffix,
                                          pRow ? std::string(pRow->pszExtension) : "." + strFormat);
        return true;
    }

    // False when the run stops at this entry.
    bool CutEntry(int nIndex) {
        CSourcePath source;
        std::string strDest;
        if (!PathsOf(nIndex, source, strDest))
            return true;
        const EEntryStep eStep = StepFor(source, strDest);
        if (eStep == EEntryStep::Stop)
            return false;
        m_host.m_strCurName = m_paths.GetNamePart(strDest);
        ++m_host.m_nDone;
        m_host.UpdateProgress();
        if (eStep == EEntryStep::Skip)
            return true;
        if (m_clipper.Cut(source, strDest) == 0) {
            NoteIfShort(strDest, m_clipper.GetSegmentExtent());
            return true;
        }
        if (m_clipper.GetError() == EClipError::Stopped)
            return StopAtRequest();
        ++m_nFailed;
        return AskToGoOn(source.Path(), m_clipper.GetErrorText(), m_clipper.GetSystemError());
    }

    // Up to m_nJobs cuts at a time, handed out in list order. An entry waits
    // for the cuts under way that read or write one of its files (CCutFiles),
    // its files as they were when the run reached it. A stop starts nothing
    // new; the cuts under way finish, and their failures are said too.
    bool CutSideBySide() {
        CCutPool pool(m_inputs.times, std::min(m_nJobs, m_host.GetEntryCount()), m_inputs.output);
        if (pool.Size() == 0)
            return CutOneByOne();
        bool bGoOn = true;
        for (int i = 0; bGoOn && i < m_host.GetEntryCount(); ++i) {
            CSourcePath source;
            std::string strDest;
            if (!PathsOf(i, source, strDest))
                continue;
            CCutFiles files(source.Path(), strDest);
            while (bGoOn && !pool.CanStart(files))
                bGoOn = TakeFinishedCuts(pool);
            if (!bGoOn || !GoesOn())
                break;
            switch (StepFor(source, strDest)) {
            case EEntryStep::Stop:
                bGoOn = false;
                break;
            case EEntryStep::Skip:
                ++m_host.m_nDone;
                ShowCutsUnderWay(pool);
                break;
            case EEntryStep::Cut:
                pool.Start({i, source, strDest}, std::move(files));
                break;
            }
        }
        while (pool.UnderWay() > 0)
            bGoOn = TakeFinishedCuts(pool) && bGoOn;
        return bGoOn;
    }

    // Says what the cuts that finished gave, each file's messages together;
    // false when one failed and the run is not to go on.
    bool TakeFinishedCuts(CCutPool& pool) {
        bool bGoOn = true;
        for (const SCutOutcome& cut : pool.TakeFinished(kProgressInterval)) {
            ++m_host.m_nDone;
            if (cut.nResult == 0) {
                NoteIfShort(cut.job.strDest, cut.extent);
                continue;
            }
            ++m_nFailed;
            bGoOn = AskToGoOn(cut.job.source.Path(), cut.strErrorText, cut.nSystemError) && bGoOn;
        }
        ShowCutsUnderWay(pool);
        return bGoOn;
    }

    // Files done of all, and one bar for the bytes of every cut under way.
    void ShowCutsUnderWay(const CCutPool& pool) {
        m_host.m_strCurName.clear();
        pool.BytesUnderWay(m_host.m_nBytesDone, m_host.m_nBytesTotal);
        m_host.UpdateProgress();
    }

    void NoteIfShort(const std::string& strDest, const SSegmentExtent& extent) {
        if (std::optional<SShortSegment> note = ShortSegmentOf(extent, m_paths.GetNamePart(strDest))) {
            note->strOutputPath = strDest;
            m_host.NoteShortSegment(*note);
        }
    }

    EEntryStep StepFor(const CSourcePath& source, const std::string& strDest) {
        // A source path too long to open is the cut's to report, under its own name.
        if (source.IsTooLong())
            return EEntryStep::Cut;
        if (m_paths.HoldsSeparator(m_inputs.strPrefix) || m_paths.HoldsSeparator(m_inputs.strSuffix))
            return StopAtBadName();
        switch (TestOutputPath(strDest, source.Path())) {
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

    bool AskToGoOn(const std::string& strSource, const std::string& strError, int nSystemError) {
        SBatchMessage msg{EBatchMessage::CutFailed, m_host.DescribeFailure(strError, nSystemError),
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
    int m_nFailed = 0;
    int m_nJobs;
};
}  // namespace

SBatchResult RunBatch(CBatchHost& host, int nJobs) {
    CBatchRun run(host, nJobs);
    return run.Run();
}

std::string MessageBoxText(const SBatchMessage& msg) {
    std::string strBox = msg.strFile.empty() ? msg.strText : msg.strFile + "\n" + msg.strText;
    if (!msg.strQuestion.empty())
        strBox += "\n\n" + msg.strQuestion;
    return strBox;
}
