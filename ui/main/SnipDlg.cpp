// SPDX-License-Identifier: MIT
#include "ui/main/SnipDlg.h"

#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

#include "res/Strings.h"
#include "ui/kit/DataExchange.h"
#include "ui/kit/DialogBuilder.h"
#include "ui/kit/ModalSeam.h"
#include "ui/kit/Resources.h"
#include "ui/kit/WindowPlacement.h"
#include "ui/main/TimePanel.h"
#include "ui/widgets/ProgressLine.h"

namespace {

// The name edits hold at most this many bytes of text.
constexpr int kMaxNameBytes = 5;

struct SClickEntry {
    int nId;
    void (CSnipDlg::*pfnHandler)();
};

// Button clicks and the handlers they go to.
const SClickEntry kClickMap[] = {
    {IDC_ADD_FILES, &CSnipDlg::OnAddFiles},
    {IDC_EXIT, &CSnipDlg::DestroyWindow},
    {IDC_REMOVE, &CSnipDlg::OnRemove},
    {IDC_START, &CSnipDlg::OnStart},
    {IDC_GUIDE, &CSnipDlg::OnGuide},
    {IDC_README, &CSnipDlg::OnReadme},
    {IDC_INITIALIZE, &CSnipDlg::OnInitialize},
    {IDC_CLEAR, &CSnipDlg::OnClear},
};

struct SMenuEntry {
    int nTextId;
    int nCommand;
};

// What the window menu carries before the about entry.
const SMenuEntry kWindowMenu[] = {
    {IDS_MINIMIZE, CSnipDlg::SC_MINIMIZE},
    {IDS_CLOSE, CSnipDlg::SC_CLOSE},
};

}  // namespace

CSnipDlg::CSnipDlg(const std::string& strProgramFolder, QWidget* pParent)
    : CModelessDlg(pParent), m_settings(strProgramFolder) {
    Create();
}

CSnipDlg::CSnipDlg() : CModelessDlg(nullptr) { Create(); }

CSnipDlg::~CSnipDlg() {
    // Deleted without DestroyWindow: the end runs here, while the controls and
    // the settings record are still alive. The record writes the file after
    // this body.
    EndInDestructor();
}

void CSnipDlg::Create() {
    m_hIcon = LoadIconResource(IDR_MAINICON);
    const SDlgTemplate& dlgTemplate = *FindDialogTemplate(IDD_MAIN);
    UseProgramFont(dlgTemplate);
    BuildDialog(this, dlgTemplate);
    ConnectMessageMap();
    // F1 is taken and does nothing: no control of the window has help of its
    // own, and the guide has its button.
    new QShortcut(QKeySequence(Qt::Key_F1), this);
    OnInitDialog();
}

QWidget* CSnipDlg::GetDlgItem(int nId) const { return ::GetDlgItem(this, nId); }

void CSnipDlg::ConnectMessageMap() {
    for (const SClickEntry& entry : kClickMap) {
        if (auto* pButton = qobject_cast<QPushButton*>(GetDlgItem(entry.nId))) {
            const auto pfn = entry.pfnHandler;
            connect(pButton, &QPushButton::clicked, this, [this, pfn] { (this->*pfn)(); });
        }
    }
    m_pTimes = new CTimePanel(*this);
    connect(m_pTimes, &CTimePanel::TimesChanged, this, &CSnipDlg::OnTimesChanged);
    if (auto* pList = qobject_cast<QListWidget*>(GetDlgItem(IDC_SOURCE_LIST))) {
        connect(pList, &QListWidget::itemDoubleClicked, this, [this] { OnDblclkSourceList(); });
        connect(pList, &QListWidget::itemSelectionChanged, this, &CSnipDlg::OnSourceSelectionChanged);
    }
}

bool CSnipDlg::UpdateData(bool bSaveAndValidate) {
    CDataExchange dx;
    dx.m_bSaveAndValidate = bSaveAndValidate;
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

void CSnipDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(*this, IDC_SOURCE_LIST, m_lbSource);
    DDX_Text(pDX, GetDlgItem(IDC_PREFIX), m_strPrefix);
    DDV_MaxChars(pDX, GetDlgItem(IDC_PREFIX), m_strPrefix, kMaxNameBytes);
    DDX_Text(pDX, GetDlgItem(IDC_SUFFIX), m_strSuffix);
    DDV_MaxChars(pDX, GetDlgItem(IDC_SUFFIX), m_strSuffix, kMaxNameBytes);
    DDX_Check(pDX, GetDlgItem(IDC_REPLACE), m_bReplace);
    m_pTimes->Exchange(pDX);
}

bool CSnipDlg::OnInitDialog() {
    UpdateData(false);
    MakeSystemMenu();
    setWindowIcon(m_hIcon);
    setWindowTitle(LoadStringResource(IDS_APP_NAME));
    RestoreWindowPlacement(m_settings, IDD_MAIN, this);
    InitSourceList();
    m_pProgressLine = GetDlgItemAs<CProgressLine>(this, IDC_PROGRESS_BAR);
    if (m_pProgressLine)
        m_pProgressLine->Attach(qobject_cast<QLabel*>(GetDlgItem(IDC_PROGRESS_LABEL)),
                                qobject_cast<QFrame*>(GetDlgItem(IDC_PROGRESS_FRAME)), *this,
                                [this] { return m_runGuard.NowMs(); });

    const CutParamBlock params = m_settings.GetCutParams();
    m_bReplace = IsReplaceOn(params) ? 1 : 0;
    LoadTimeControls(params);
    if (m_settings.IsSettingsFileMissing())
        ShowGuide();

    m_nDone = 0;
    m_nTotal = 0;
    m_strCurName.clear();
    m_nBytesDone = 0;
    m_nBytesTotal = 0;
    UpdateProgress();
    return true;
}

// The window manager's own menu cannot be extended from here; this menu
// carries what it would: no Maximize and no Size, the about entry last.
void CSnipDlg::MakeSystemMenu() {
    m_pSysMenu = new QMenu(this);
    for (const SMenuEntry& entry : kWindowMenu) {
        const int nCommand = entry.nCommand;
        connect(m_pSysMenu->addAction(LoadStringResource(entry.nTextId)), &QAction::triggered, this,
                [this, nCommand] { OnSysCommand(nCommand); });
    }
    const QString strAbout = LoadStringResource(IDS_ABOUTBOX);
    if (!strAbout.isEmpty()) {
        m_pSysMenu->addSeparator();
        connect(m_pSysMenu->addAction(strAbout), &QAction::triggered, this,
                [this] { OnSysCommand(IDM_ABOUTBOX); });
    }
}

void CSnipDlg::OnSysCommand(int nID) {
    const int nCommand = nID & 0xFFF0;
    if (nCommand == IDM_ABOUTBOX)
        ShowAbout();
    else if (nCommand == SC_MINIMIZE)
        showMinimized();
    else if (nCommand == SC_CLOSE)
        close();
}

// Statics, group boxes and frames are part of the window's free area.
bool CSnipDlg::IsFreeArea(const QPoint& ptClient) const {
    const QWidget* pChild = childAt(ptClient);
    if (!pChild)
        return true;
    return qobject_cast<const QLabel*>(pChild) || qobject_cast<const QGroupBox*>(pChild) ||
           pChild->metaObject() == &QFrame::staticMetaObject;
}

void CSnipDlg::contextMenuEvent(QContextMenuEvent* event) {
    const bool bByKey = event->reason() == QContextMenuEvent::Keyboard;
    if (!bByKey && !IsFreeArea(event->pos())) {
        event->ignore();
        return;
    }
    event->accept();
    ModalSeam().RunPopupMenu(*m_pSysMenu, bByKey ? mapToGlobal(QPoint(0, 0)) : event->globalPos());
}

void CSnipDlg::keyPressEvent(QKeyEvent* event) {
    // A focused push button takes Enter and Space itself; Enter that reaches
    // the window comes from the list or an edit.
    switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            event->accept();
            OnOK();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (event->modifiers() == Qt::NoModifier) {
            event->accept();
            OnCancel();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

void CSnipDlg::OnOK() {}

void CSnipDlg::OnDestroy() {
    SaveWindowPlacement(m_settings, IDD_MAIN, this);
    UpdateData(true);
    CutParamBlock params = m_pTimes->Params();
    params.nReplace = m_bReplace ? kReplaceOn : 0;
    m_settings.SetCutParams(params);
}

void CSnipDlg::LoadTimeControls(const CutParamBlock& params) {
    m_pTimes->Load(params);
    UpdateData(false);
}

void CSnipDlg::OnInitialize() { m_pTimes->Initialize(m_settings.ResetCutParams()); }

bool CSnipDlg::focusNextPrevChild(bool bNext) {
    // The group's first unit of the unit with the focus; none outside the groups.
    const QWidget* pFocus = focusWidget();
    QWidget* pGroupStop = m_pTimes->GroupStopOf(pFocus);
    if (!pGroupStop || pGroupStop == pFocus)
        return CModelessDlg::focusNextPrevChild(bNext);
    // The other units lie in the focus chain where they were made, not where
    // Tab goes: the next tab stop is looked for from the group's first.
    for (QWidget* p = bNext ? pGroupStop->nextInFocusChain() : pGroupStop->previousInFocusChain(); p != pGroupStop;
         p = bNext ? p->nextInFocusChain() : p->previousInFocusChain()) {
        if ((p->focusPolicy() & Qt::TabFocus) && p->window() == this && p->isVisibleTo(this) && p->isEnabled()) {
            p->setFocus(bNext ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

