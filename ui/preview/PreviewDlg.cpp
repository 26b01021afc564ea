// SPDX-License-Identifier: MIT
#include "ui/preview/PreviewDlg.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include "batch/ShortSegment.h"
#include "res/Strings.h"
#include "ui/kit/DialogBuilder.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/Resources.h"
#include "ui/kit/WindowPlacement.h"
#include "ui/preview/PreviewPlayer.h"
#include "ui/preview/PreviewViews.h"

namespace {

// The failure's message, and the sound library's reason where it gave one.
std::string FailureText(EClipError eError, const std::string& strReason) {
    return strReason.empty() ? ClipErrorText(eError) : ClipErrorText(eError) + " (" + strReason + ")";
}

// Fills a template's frame with a widget of the window's own, which a
// screen reader reaches by the frame's name.
template <class T>
T* FillFrame(QWidget* pDlg, int nId) {
    QWidget* pFrame = GetDlgItem(pDlg, nId);
    auto* pWidget = new T(pFrame);
    pWidget->setGeometry(qobject_cast<QFrame*>(pFrame)->contentsRect());
    pWidget->setAccessibleName(pFrame->accessibleName());
    return pWidget;
}

// The cut as a screen reader hears the picture: the segment's ends and the
// zones' lengths, as the times give them, and the note on the audio's end.
std::string CutDescription(const SCutTimes& t, const std::string& strNote) {
    std::string strText = LoadResString(
        IDS_ACC_PREVIEW_CUT, {FormatAudioTime(t.dwFrom), FormatAudioTime(uint64_t{t.dwFrom} + t.dwLength),
                              FormatAudioTime(t.dwHeadBlank), FormatAudioTime(t.dwFadeIn),
                              FormatAudioTime(t.dwFadeOut), FormatAudioTime(t.dwTailBlank)});
    if (!strNote.empty())
        strText += "; " + strNote;
    return strText;
}

// Where the preview opens the first time: to the right of the main window.
constexpr int kGapBesideMain = 8;

QString SampleKind(ESampleType type) {
    return LoadStringResource(type == ESampleType::Float32 || type == ESampleType::Float64 ? IDS_PREVIEW_FLOAT : IDS_PREVIEW_PCM);
}

}  // namespace

void AddWindowSwitchKeys(QWidget& window, std::function<QWidget*()> other) {
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_Tab)}) {
        auto* pShortcut = new QShortcut(keys, &window);
        pShortcut->setContext(Qt::WindowShortcut);
        QObject::connect(pShortcut, &QShortcut::activated, &window, [other] {
            QWidget* pOther = other();
            if (!pOther || !pOther->isVisible())
                return;
            if (pOther->isMinimized())
                pOther->showNormal();
            pOther->raise();
            pOther->activateWindow();
        });
    }
}

CPreviewDlg::CPreviewDlg() : CModelessDlg(nullptr) {}

CPreviewDlg::~CPreviewDlg() { EndInDestructor(); }

void CPreviewDlg::Create(QWidget* pOwner, QRect& rcPlace) {
    m_pPlace = &rcPlace;
    setParent(pOwner, Qt::Window);
    BuildDialog(this, *FindDialogTemplate(IDD_PREVIEW));
    m_pPicture = FillFrame<CWavePicture>(this, IDC_PREVIEW_PICTURE);
    connect(m_pPicture, &CWavePicture::HandleWanted, this, &CPreviewDlg::OnHandleWanted);
    m_pHead = FillFrame<CCutPointView>(this, IDC_PREVIEW_HEAD);
    m_pTail = FillFrame<CCutPointView>(this, IDC_PREVIEW_TAIL);
    m_pBusy = FillFrame<QProgressBar>(this, IDC_PREVIEW_BUSY);
    m_pBusy->setRange(0, 0);  // busy, with no share to show
    m_pBusy->setTextVisible(false);
    m_pBusy->hide();
    m_pPlay = GetDlgItemAs<QPushButton>(this, IDC_PREVIEW_PLAY);
    m_pPlayer = new CPreviewPlayer(this);
    m_strNoPlay = m_pPlayer->WhyNoOutput();
    connect(m_pPlay, &QPushButton::clicked, this, &CPreviewDlg::TogglePlay);
    connect(m_pPicture, &CWavePicture::Clicked, this, [this](int x) { PlayFromHere(m_pPicture->ByteAtX(x)); });
    connect(m_pPlayer, &CPreviewPlayer::Position, this, &CPreviewDlg::OnPlayPosition);
    connect(m_pPlayer, &CPreviewPlayer::Stopped, this, [this] {
        ShowPlayControl();
        emit PlayChanged();
    });
    ShowPlayControl();
    // Opened from the list, it leaves the focus there, for the arrows to
    // walk the list with the preview following.
    setAttribute(Qt::WA_ShowWithoutActivating);
    AddWindowSwitchKeys(*this, [pOwner] { return pOwner; });
    OnInitDialog();
}

bool CPreviewDlg::OnInitDialog() {
    const QWidget* pOwner = parentWidget();
    const QRect rcPlace = *m_pPlace;
    // Where it was, or to the right of the main window; to its left where
    // the right has no room and the left has. Either way wholly on screen.
    PlaceOwnedWindow(this, pOwner, [pOwner, rcPlace](const QSize& sizeFrame, const QRect& rcWork) {
        if (!rcPlace.isNull())
            return rcPlace.topLeft();
        const QRect rcOwner = pOwner->frameGeometry();
        const QPoint ptRight = rcOwner.topRight() + QPoint(kGapBesideMain, 0);
        const QPoint ptLeft(rcOwner.left() - kGapBesideMain - sizeFrame.width(), rcOwner.top());
        if (ptRight.x() + sizeFrame.width() > rcWork.left() + rcWork.width() && ptLeft.x() >= rcWork.left())
            return ptLeft;
        return ptRight;
    });
    return true;
}

bool CPreviewDlg::IsBusy() const { return m_summaryWorker.IsBusy(); }

bool CPreviewDlg::IsReadingEnds() const { return m_endsWorker.IsBusy(); }

const std::optional<SPreviewOverlay>& CPreviewDlg::Overlay() const { return m_pPicture->Overlay(); }

QString CPreviewDlg::NoteText() const {
    const auto* pNote = GetDlgItemAs<QLabel>(this, IDC_PREVIEW_NOTE);
    return pNote ? pNote->text() : QString();
}

void CPreviewDlg::ShowSource(const std::string& strPath) {
    if (strPath == m_strSource && (m_summary || IsBusy()))
        return;
    m_strSource = strPath;
    m_summary.reset();
    m_pPlayer->Stop();
    m_strNoPlay = m_pPlayer->WhyNoOutput();
    m_summaryWorker.Cancel();
    m_endsWorker.Cancel();
    m_pPicture->Clear();
    DescribePicture(std::string());
    ClearEnds();
    SetNote(std::string());
    ShowFormat();
    m_pBusy->setVisible(!m_strSource.empty());
    ShowPlayControl();
    if (m_strSource.empty())
        return;
    m_summaryWorker.Start([this, fn = PreviewSummarizer(), strPath, nColumns = m_pPicture->Columns()](
                              const std::atomic<bool>& bCancel) -> std::function<void()> {
        SSummaryResult result = fn(strPath, nColumns, bCancel);
        return [this, result = std::move(result)] { OnSummary(result); };
    });
}

void CPreviewDlg::ShowTimes(const SCutTimes& times) {
    const bool bChanged = times != m_times;
    m_times = times;
    ShowCut();
    // What plays is the cut of the times shown: a step starts the new one.
    if (bChanged && IsPlaying()) {
        if (NewFileSpan())
            Play(0);
        else
            m_pPlayer->Stop();
    }
    ShowPlayControl();
}

// A handle asks for the one time it sets; the picture moves once the new
// times come back.
void CPreviewDlg::OnHandleWanted(ECutHandle eHandle, int64_t nMs) {
    const std::optional<uint32_t> dwTime = TimeForHandleAt(m_times, eHandle, nMs);
    if (m_setTime && dwTime)
        m_setTime(TimeOfHandle(eHandle), *dwTime);
}

void CPreviewDlg::OnSummary(const SSummaryResult& result) {
    m_pBusy->hide();
    if (result.eEnd == ESummaryEnd::Done) {
        m_summary = result.summary;
        m_pPicture->SetSummary(m_summary);
        ShowFormat();
        ShowCut();
        // Asked once a source: a step does not ask the output again.
        m_strNoPlay = m_pPlayer->WhyNotPlayable(m_summary->fmt);
        ShowPlayControl();
    } else if (result.eEnd == ESummaryEnd::Failed) {
        SetNote(FailureText(result.eError, result.strReason));
    }
    emit SummaryShown();
}

void CPreviewDlg::ShowFormat() {
    auto* pInfo = GetDlgItemAs<QLabel>(this, IDC_PREVIEW_INFO);
    if (!pInfo)
        return;
    const QString strName = QString::fromStdString(m_strSource).section(QLatin1Char('/'), -1);
    setWindowTitle(m_strSource.empty() ? LoadStringResource(IDS_PREVIEW_DLG_CAPTION)
                                       : LoadStringResource(IDS_PREVIEW_CAPTION).arg(strName));
    if (!m_summary) {
        pInfo->setText(strName);
        return;
    }
    const WAVEFORMATEX& rec = m_summary->fmt.rec;
    const std::string strLength = FormatAudioTime(BytesToMs(m_summary->nAudioBytes, rec.nAvgBytesPerSec));
    QString strInfo = LoadStringResource(IDS_PREVIEW_FORMAT)
                          .arg(strName)
                          .arg(rec.wBitsPerSample)
                          .arg(SampleKind(m_summary->fmt.type))
                          .arg(rec.nChannels)
                          .arg(rec.nSamplesPerSec)
                          .arg(QString::fromStdString(strLength));
    if (m_summary->lanes.bMixed)
        strInfo += LoadStringResource(IDS_PREVIEW_MIX);
    pInfo->setText(strInfo);
}

void CPreviewDlg::ClearEnds() {
    m_pHead->Clear();
    m_pTail->Clear();
}

void CPreviewDlg::ShowCut() {
    if (!m_summary)
        return;
    m_endsWorker.Cancel();
    m_pPicture->SetCutTimes(m_times);
    if (IsLengthBelowZones(m_times)) {
        // The run refuses these times; there is no cut to show.
        m_pPicture->SetOverlay(std::nullopt);
        ClearEnds();
        SetNote(ClipErrorText(EClipError::LengthBelowZones));
        DescribePicture(ClipErrorText(EClipError::LengthBelowZones));
        return;
    }
    const SPreviewOverlay overlay = MakePreviewOverlay(*m_summary, m_times);
    m_pPicture->SetOverlay(overlay);
    const std::optional<SShortSegment> note = ShortSegmentOf(overlay.extent, std::string());
    const std::string strShortNote = note ? ShortSegmentText(*note) : std::string();
    SetNote(strShortNote);
    DescribePicture(CutDescription(m_times, strShortNote));
    // The ends of the last times shown stay until these are in: a step
    // after another does not blank them.
    m_endsWorker.Start([this, summary = m_summary, strPath = m_strSource, times = m_times,
                        overlay](const std::atomic<bool>& bCancel) -> std::function<void()> {
        SCutPoints points = ReadCutPoints(strPath, *summary, times, bCancel);
        return [this, points = std::move(points), overlay] { OnEnds(points, overlay); };
    });
}

void CPreviewDlg::OnEnds(const SCutPoints& points, const SPreviewOverlay& overlay) {
    if (points.eError != EClipError::None) {
        ClearEnds();
        SetNote(FailureText(points.eError, points.strReason));
    } else {
        m_pHead->SetExcerpt(points.head, points.lanes, overlay, overlay.extent.nAvgBytesPerSec);
        m_pTail->SetExcerpt(points.tail, points.lanes, overlay, overlay.extent.nAvgBytesPerSec);
    }
    emit EndsShown();
}

void CPreviewDlg::DescribePicture(const std::string& strText) {
    const QString strDescription = QString::fromStdString(strText);
    if (m_pPicture->accessibleDescription() != strDescription)
        m_pPicture->setAccessibleDescription(strDescription);
}

QString CPreviewDlg::PictureDescription() const { return m_pPicture->accessibleDescription(); }

void CPreviewDlg::SetNote(const std::string& strText) {
    if (auto* pNote = GetDlgItemAs<QLabel>(this, IDC_PREVIEW_NOTE))
        pNote->setText(QString::fromStdString(strText));
}

std::optional<SNewFileBytes> CPreviewDlg::NewFileSpan() const {
    if (!m_summary || IsLengthBelowZones(m_times))
        return std::nullopt;
    const SNewFileBytes bytes = NewFileBytesOf(MakeClipPlan(m_times, m_summary->fmt.rec), m_summary->nAudioBytes);
    if (bytes.Size() == 0)
        return std::nullopt;
    return bytes;
}

QString CPreviewDlg::WhyNoPlay() const { return m_strNoPlay; }

bool CPreviewDlg::IsPlaying() const { return m_pPlayer->IsPlaying(); }

void CPreviewDlg::TogglePlay() {
    if (IsPlaying())
        m_pPlayer->Stop();
    else if (m_pPlay->isEnabled())
        Play(0);
}

bool CPreviewDlg::PlayFromHere(uint64_t qwPos) {
    const auto span = NewFileSpan();
    if (!span || qwPos < span->qwBegin || qwPos >= span->qwEnd || !m_pPlay->isEnabled())
        return false;
    Play(qwPos - span->qwBegin);
    return true;
}

void CPreviewDlg::Play(uint64_t nFrom) {
    m_pPlayer->Play(m_strSource, m_summary, m_times, nFrom);
    ShowPlayControl();
    OnPlayPosition(nFrom);
    emit PlayChanged();
}

void CPreviewDlg::OnPlayPosition(uint64_t nOffset) {
    const auto span = NewFileSpan();
    if (!span || !IsPlaying())
        return;
    const uint64_t qwPos = span->qwBegin + std::min(nOffset, span->Size());
    m_pPicture->SetPlayCursor(qwPos);
    m_pHead->SetPlayCursor(qwPos);
    m_pTail->SetPlayCursor(qwPos);
    const uint32_t nAvg = m_summary->fmt.rec.nAvgBytesPerSec;
    if (auto* pPlayed = GetDlgItemAs<QLabel>(this, IDC_PREVIEW_PLAYED))
        pPlayed->setText(LoadStringResource(IDS_PREVIEW_PLAYED)
                             .arg(QString::fromStdString(FormatAudioTime(BytesToMs(qwPos - span->qwBegin, nAvg))))
                             .arg(QString::fromStdString(FormatAudioTime(BytesToMs(span->Size(), nAvg)))));
}

// The button says what it does next; off, its tool tip says why.
void CPreviewDlg::ShowPlayControl() {
    if (!m_pPlay)
        return;
    const bool bPlaying = IsPlaying();
    m_pPlay->setText(LoadStringResource(bPlaying ? IDS_PREVIEW_STOP : IDS_PREVIEW_PLAY));
    const QString strWhy = WhyNoPlay();
    m_pPlay->setEnabled(bPlaying || (strWhy.isEmpty() && NewFileSpan()));
    m_pPlay->setToolTip(strWhy);
    if (!bPlaying) {
        m_pPicture->SetPlayCursor(std::nullopt);
        m_pHead->SetPlayCursor(std::nullopt);
        m_pTail->SetPlayCursor(std::nullopt);
        if (auto* pPlayed = GetDlgItemAs<QLabel>(this, IDC_PREVIEW_PLAYED))
            pPlayed->clear();
    }
}

void CPreviewDlg::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Space) {
        TogglePlay();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape && IsPlaying()) {
        m_pPlayer->Stop();
        return;
    }
    CModelessDlg::keyPressEvent(event);
}

void CPreviewDlg::OnDestroy() {
    m_pPlayer->Stop();
    m_summaryWorker.Cancel();
    m_endsWorker.Cancel();
    if (m_pPlace)
        *m_pPlace = QRect(pos(), size());
}
