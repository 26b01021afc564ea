// SPDX-License-Identifier: MIT
// Start: the batch run over the listed files, with the window as its host.
#include "ui/main/SnipDlg.h"

#include <QListWidget>

#include <string>
#include <utility>
#include <vector>

#include "batch/BatchRun.h"
#include "res/Strings.h"
#include "ui/kit/MessageBoxes.h"
#include "ui/kit/ModalSeam.h"
#include "ui/widgets/ProgressLine.h"

void CSnipDlg::OnStart() {
    // Start cannot be pressed during a run; a second call would nest one.
    if (m_runGuard.IsActive())
        return;
    RunBatch(*this);
}

SRunInputs CSnipDlg::ReadControls() {
    // The edits never hold more than their 5 bytes, so the exchange passes.
    UpdateData(true);
    SRunInputs inputs;
    inputs.strPrefix = m_strPrefix;
    inputs.strSuffix = m_strSuffix;
    inputs.bReplace = m_bReplace != 0;
    inputs.times = m_pTimes->Times();
    return inputs;
}

// The members keep the trimmed texts until the next exchange reads the edits
// again; the edits go on showing what the user typed.
void CSnipDlg::KeepTrimmedNames(const std::string& strPrefix, const std::string& strSuffix) {
    m_strPrefix = strPrefix;
    m_strSuffix = strSuffix;
}

int CSnipDlg::GetEntryCount() const { return m_lbSource ? m_lbSource->count() : 0; }

std::string CSnipDlg::GetEntryText(int nIndex) const {
    const QListWidgetItem* pItem = m_lbSource ? m_lbSource->item(nIndex) : nullptr;
    return pItem ? EntryPath(*pItem) : std::string();
}

namespace {
// Below the finishing words: how many new files came out shorter than the
// length, or empty, because their audio ended first, and the first of them.
std::string ShorterFilesNote(const std::vector<std::string>& outputs) {
    constexpr qsizetype kNamesShown = 3;
    if (outputs.empty())
        return std::string();
    QStringList names;
    for (const std::string& strOutput : outputs)
        names.append(QString::fromStdString(strOutput));
    return "\n\n" + LoadResPlural(IDS_SHORTER_FILES, outputs.size()) +
           NameLines(names, kNamesShown).toStdString();
}
}  // namespace

EMsgButton CSnipDlg::ShowMessage(const SBatchMessage& msg) {
    std::string strText = MessageBoxText(msg);
    if (msg.eId == EBatchMessage::Finished)
        strText += ShorterFilesNote(m_shorterOutputs);
    return ShowRunMessage(strText, msg.strCaption, msg.eStyle);
}

EMsgButton CSnipDlg::ShowRunMessage(const std::string& strText, const std::string& strCaption, EMsgStyle eStyle) {
    auto box = MakeMessageBox(this, QString::fromStdString(strText), QString::fromStdString(strCaption), eStyle);
    // The user answers the box: input passes and the arrow shows while it is open.
    CRunGuard::CPause pause(m_runGuard);
    return RunAnswer(eStyle, ModalSeam().RunMessageBox(*box));
}

void CSnipDlg::FocusPrefix() {
    if (QWidget* pPrefix = GetDlgItem(IDC_PREFIX))
        pPrefix->setFocus(Qt::OtherFocusReason);
}

void CSnipDlg::NoteShortSegment(const SShortSegment& note) { m_shorterOutputs.push_back(note.strOutput); }

void CSnipDlg::BeginRun() {
    m_shorterOutputs.clear();
    m_bStopRun = false;
    m_runGuard.Begin(this);
}

// While a run holds the thread, the window still answers the desktop (paint,
// expose, the window manager's pings) where the run pauses, every few
// milliseconds: not at every new file, which on an X server would cost a
// batch of short files a tenth of its time. Escape or the close box seen
// there asks whether to stop.
bool CSnipDlg::ShouldStop() {
    if (m_runGuard.KeepAlive(false) && m_pProgressLine)
        m_pProgressLine->NoteEventsHandled();
    if (m_bStopRun || !m_runGuard.TakeStopRequest())
        return m_bStopRun;
    m_bStopRun = ShowRunMessage(LoadResString(IDS_STOP_QUESTION), LoadResString(IDS_APP_NAME),
                                EMsgStyle::Question) == EMsgButton::Yes;
    return m_bStopRun;
}

void CSnipDlg::EndRun() { m_runGuard.End(); }

void CSnipDlg::UpdateProgress() {
    if (m_pProgressLine)
        m_pProgressLine->Show(m_nDone, m_nTotal, m_strCurName);
}

void CSnipDlg::SetRunClock(CRunGuard::Clock clock) {
    m_runGuard.SetClock(std::move(clock));
    if (m_pProgressLine)
        m_pProgressLine->ForgetPaintTime();
}
