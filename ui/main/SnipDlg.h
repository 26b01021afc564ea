// SPDX-License-Identifier: MIT
#pragma once
// The main window: dialog IDD_MAIN with the source list, the six time
// groups, the new name's prefix and suffix, Start and the progress line. It
// owns the settings record: constructing the window loads the settings file,
// and the window's end stores its place, the times and the replace flag,
// after which the record writes the file. Its controls are named in
// res/ResourceIds.h; the click map in SnipDlg.cpp says which handler each
// button reaches, the time panel (TimePanel.h) answers the time controls.
//
// Handlers live by concern: SnipDlgList.cpp (the source list), SnipDlgRun.cpp
// (Start, the run's host and its progress line), SnipDlgHelp.cpp (guide,
// readme and about), SnipDlgPreview.cpp (the preview of the selected
// source). The progress line is a widget of its own (ProgressLine.h).

#include <QIcon>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "batch/BatchHost.h"
#include "settings/CutParams.h"
#include "settings/SnipSettings.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/ModelessDlg.h"
#include "ui/main/RunGuard.h"
#include "ui/main/TimePanel.h"

struct CDataExchange;
class CPreviewDlg;
class CProgressLine;
class CReadmeDlg;
class QContextMenuEvent;
class QListWidget;
class QListWidgetItem;
class QMenu;

// The path an entry of the source list stands for, byte for byte.
std::string EntryPath(const QListWidgetItem& item);

class CSnipDlg : public CModelessDlg, public CBatchHost {
    Q_OBJECT
public:
    // The command of the about entry in the window menu.
    static constexpr int IDM_ABOUTBOX = 16;
    // Window-menu commands the window answers itself.
    static constexpr int SC_MINIMIZE = 0xF020;
    static constexpr int SC_CLOSE = 0xF060;

    // Loads the settings of strProgramFolder (ending in '/'), builds the
    // window and runs OnInitDialog; the caller only shows it. On a first
    // start the guide has been shown by then.
    explicit CSnipDlg(const std::string& strProgramFolder, QWidget* pParent = nullptr);
    // The folder of the running executable.
    CSnipDlg();
    ~CSnipDlg() override;

    CSnipDlg(const CSnipDlg&) = delete;
    CSnipDlg& operator=(const CSnipDlg&) = delete;

    QWidget* GetDlgItem(int nId) const;
    // Controls to members (bSaveAndValidate) or members to controls; false
    // when a control holds what its member cannot take.
    bool UpdateData(bool bSaveAndValidate = true);
    // The window menu (standing in for the system menu).
    QMenu* GetSystemMenu() const { return m_pSysMenu; }
    void OnSysCommand(int nID);

    // CBatchHost (SnipDlgRun.cpp).
    SRunInputs ReadControls() override;
    void KeepTrimmedNames(const std::string& strPrefix, const std::string& strSuffix) override;
    int GetEntryCount() const override;
    std::string GetEntryText(int nIndex) const override;
    EMsgButton ShowMessage(const SBatchMessage& msg) override;
    void FocusPrefix() override;
    void NoteShortSegment(const SShortSegment& note) override;
    void BeginRun() override;
    void EndRun() override;
    // CProgressTarget: the progress line told the run's numbers, and the
    // run's pauses, where the window answers the desktop and, after Escape
    // or the close box, asks whether to stop; true once the answer was Yes
    // (SnipDlgRun.cpp).
    void UpdateProgress() override;
    bool ShouldStop() override;
    // The clock a run keeps its time by (how often it handles pending events
    // and paints the bar); the system's steady clock unless a test sets one.
    void SetRunClock(CRunGuard::Clock clock);

    // Start (SnipDlgRun.cpp).
    void OnStart();
    // The source list (SnipDlgList.cpp).
    void OnAddFiles();
    void OnRemove();
    void OnDblclkSourceList();
    void OnClear();
    // The list's menu on an entry (preview, remove) and the preview of the
    // selected entry, which follows the selection and the times
    // (SnipDlgPreview.cpp).
    // True when the event was the list's to answer.
    bool OnSourceListMenu(const QContextMenuEvent& event);
    void OnPreview();
    void OnSourceSelectionChanged();
    void OnTimesChanged();
    std::string SelectedEntry() const;
    // Adds paths by the open dialog's rule (SnipDlgList.cpp): trimmed, each
    // one's folder remembered, none listed twice; names typed in the dialog
    // that name no file are told with the files left out.
    void AddSourceFiles(const QStringList& files, const QStringList& namesOfNoFile = {});
    // Names, in one box, the files a dialog or a drop chose that the list
    // cannot carry and the names typed that name no file.
    void TellFilesLeftOut(const QStringList& files, const QStringList& namesOfNoFile = {});
    // The time controls from the block, and every control from its member.
    void LoadTimeControls(const CutParamBlock& params);
    // Back to the default times. Only the time controls and texts are
    // loaded again: the prefix, the suffix and the replace box are the
    // user's input and keep what they show.
    void OnInitialize();
    // Guide, readme and about (SnipDlgHelp.cpp).
    void OnGuide();
    void OnReadme();
    void ShowGuide();
    void ShowAbout();
    void OpenReadme(std::string strFileName, std::string strCaption);
    void ShowErrorBox(std::string strText);

    // The controls are bound at the first exchange. The byte counts of the
    // bar (m_nBytesDone, m_nBytesTotal) and the run's counters (m_nDone,
    // m_nTotal, m_strCurName) are the members CBatchHost declares; the bar
    // reads the byte counts as it paints.
    QListWidget* m_lbSource = nullptr;
    std::string m_strPrefix;  // edit IDC_PREFIX, at most 5 bytes
    std::string m_strSuffix;  // edit IDC_SUFFIX, at most 5 bytes
    int32_t m_bReplace = 0;  // check box IDC_REPLACE: 0 or 1
    QIcon m_hIcon;
    QPointer<CReadmeDlg> m_pReadmeDlg;  // owned as a child window; empty once it is deleted
    QPointer<CPreviewDlg> m_pPreviewDlg;  // owned as a child window; empty once it is deleted
    // Where the preview was when it last closed; for this run only, never stored.
    QRect m_rcPreviewPlace;
    QMenu* m_pSourceMenu = nullptr;  // the list's menu on an entry
    CSnipSettings m_settings;
    CTimePanel* m_pTimes = nullptr;  // the six times, made with the window
    CProgressLine* m_pProgressLine = nullptr;  // control IDC_PROGRESS_BAR

protected:
    void DoDataExchange(CDataExchange* pDX);
    virtual bool OnInitDialog();
    // Enter where no button has the focus: nothing. Escape, the Exit button
    // and the close box end the window (OnCancel), and with it the program.
    void OnOK() override;
    void OnDestroy() override;

    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab from any unit of a time group go on from the group's
    // first unit, which alone is a tab stop.
    bool focusNextPrevChild(bool bNext) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Create();
    void ConnectMessageMap();
    void MakeSystemMenu();
    bool IsFreeArea(const QPoint& ptClient) const;

    // One of the run's message boxes, owned by the window (SnipDlgRun.cpp).
    EMsgButton ShowRunMessage(const std::string& strText, const std::string& strCaption, EMsgStyle eStyle);

    void InitSourceList();
    void InitSourceMenu();

    QMenu* m_pSysMenu = nullptr;
    // The run's hold on input and closing, from BeginRun to EndRun.
    CRunGuard m_runGuard;
    // The run's new files that came out shorter than the length, by name.
    std::vector<std::string> m_shorterOutputs;
    // The run was asked to stop and the user said Yes.
    bool m_bStopRun = false;
};
