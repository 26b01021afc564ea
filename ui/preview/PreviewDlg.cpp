// SPDX-License-Identifier: MIT
#include "ui/preview/PreviewDlg.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>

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

// The view's scroll bar. Qt's turns its controls round so that the wheel
// away from the user scrolls back, and with them its Left and Right keys,
// which on a horizontal bar then go the wrong way: here Left goes back and
// Right on, as its arrow buttons do. The style draws no focus on a scroll
// bar: a frame in the selection colour shows that the keys are here.
class CViewScrollBar : public QScrollBar {
public:
    explicit CViewScrollBar(QWidget* pParent) : QScrollBar(Qt::Horizontal, pParent) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QScrollBar::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

    void keyPressEvent(QKeyEvent* event) override {
        const bool bLeft = event->key() == Qt::Key_Left, bRight = event->key() == Qt::Key_Right;
        if ((bLeft || bRight) && !(event->modifiers() & ~Qt::KeypadModifier)) {
            triggerAction(bLeft ? SliderSingleStepSub : SliderSingleStepAdd);
            event->accept();
            return;
        }
        QScrollBar::keyPressEvent(event);
    }
};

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
    AddZoom(*GetDlgItem(this, IDC_PREVIEW_PICTURE));
    m_pHead = FillFrame<CCutPointView>(this, IDC_PREVIEW_HEAD);
    m_pTail = FillFrame<CCutPointView>(this, IDC_PREVIEW_TAIL);
    m_pBusy = FillFrame<QProgressBar>(this, IDC_PREVIEW_BUSY);
    m_pBusy->setRange(0, 0);  // busy, with no share to show
    m_pBusy->setTextVisible(false);
    m_pBusy->hide();
    m_pPlay = GetDlgItemAs<QPushButton>(this, IDC_PREVIEW_PLAY);
    m_pPlayer = new CPreviewPlayer(this);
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
}

void CPreviewDlg::setVisible(bool bVisible) {
    if (bVisible && !m_bPlaced) {
        m_bPlaced = true;
        OnInitDialog();
    }
    CModelessDlg::setVisible(bVisible);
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

bool CPreviewDlg::IsReadingView() const { return m_viewWorker.IsBusy(); }

void CPreviewDlg::AddZoom(QWidget& frame) {
    // The scroll bar under the picture, inside its frame.
    const QRect rcFrame = qobject_cast<QFrame*>(&frame)->contentsRect();
    const int nBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_pPicture->setGeometry(rcFrame.adjusted(0, 0, 0, -nBar));
    m_pScroll = new CViewScrollBar(&frame);
    m_pScroll->setGeometry(rcFrame.left(), rcFrame.bottom() + 1 - nBar, rcFrame.width(), nBar);
    m_pScroll->setEnabled(false);
    // Tab reaches it after the picture's handles while the view is zoomed
    // (it is off otherwise): its arrows move the view by a tenth, Page Up and
    // Page Down by a page, Home and End to the source's start and end. A
    // click on it leaves the focus where it was, on the picture say.
    m_pScroll->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(m_pPicture, m_pScroll);
    m_pScroll->setAccessibleName(LoadStringResource(IDS_ACC_PREVIEW_SCROLL));
    connect(m_pScroll, &QScrollBar::valueChanged, this, [this](int nValue) {
        const uint64_t nFrames = m_pPicture->Scale().Frames();
        // The last value is the source's end, whatever the steps leave over.
        const uint64_t nFirst = nValue >= m_pScroll->maximum() ? m_summary->Frames() - nFrames
                                                               : static_cast<uint64_t>(nValue) * m_nScrollUnit;
        m_pPicture->SetView(nFirst, nFirst + nFrames);
    });
    connect(m_pPicture, &CWavePicture::ViewChanged, this, &CPreviewDlg::OnViewChanged);
    // + and - zoom as the wheel does, around the pointer where it is over the picture.
    const struct {
        QKeySequence keys;
        int nSteps;
    } keys[] = {{QKeySequence(Qt::Key_Plus), 1},  {QKeySequence(Qt::Key_Equal), 1},
                {QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), 1}, {QKeySequence(Qt::Key_Minus), -1},
                {QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), -1}};
    for (const auto& k : keys) {
        auto* pShortcut = new QShortcut(k.keys, this);
        pShortcut->setContext(Qt::WindowShortcut);
        connect(pShortcut, &QShortcut::activated, this, [this, nSteps = k.nSteps] { ZoomByKey(nSteps); });
    }
}

void CPreviewDlg::ZoomByKey(int nSteps) {
    const QPoint pt = m_pPicture->mapFromGlobal(QCursor::pos());
    m_pPicture->ZoomAt(m_pPicture->rect().contains(pt) ? pt.x() : m_pPicture->width() / 2.0, nSteps);
}

void CPreviewDlg::OnViewChanged() {
    const CColumnScale scale = m_pPicture->Scale();
    const uint64_t nTotal = m_summary ? m_summary->Frames() : 0;
    // A scroll bar's values are ints: a step of it is as many frames as
    // keep the longest source inside them.
    m_nScrollUnit = std::max<uint64_t>(1, nTotal >> 30);
    {
        const QSignalBlocker block(m_pScroll);
        // Zoomed out while the keys scroll: the picture takes them back,
        // rather than whatever follows in the Tab order.
        if (m_pPicture->IsWholeView() && m_pScroll->hasFocus())
            m_pPicture->setFocus(Qt::OtherFocusReason);
        m_pScroll->setEnabled(!m_pPicture->IsWholeView());
        m_pScroll->setRange(0, static_cast<int>((nTotal - scale.Frames()) / m_nScrollUnit));
        m_pScroll->setPageStep(static_cast<int>(std::max<uint64_t>(1, scale.Frames() / m_nScrollUnit)));
        m_pScroll->setSingleStep(static_cast<int>(std::max<uint64_t>(1, scale.Frames() / 10 / m_nScrollUnit)));
        m_pScroll->setValue(scale.First() + scale.Frames() >= nTotal ? m_pScroll->maximum()
                                                                     : static_cast<int>(scale.First() / m_nScrollUnit));
    }
    DescribePicture(m_strDescription);
    // Nothing to read without a source's summary, nor for a view read already.
    if (!m_summary || m_pPicture->IsViewRead()) {
        m_viewWorker.Cancel();
        return;
    }
    m_viewWorker.Start([this, fn = PreviewRangeSummarizer(), strPath = m_strSource, nColumns = m_pPicture->Columns(),
                        nFirst = scale.First(), nEnd = scale.End(),
                        whole = m_summary](const std::atomic<bool>& bCancel) -> std::function<void()> {
        SSummaryResult result = fn(strPath, nColumns, nFirst, nEnd, *whole, bCancel);
        return [this, result = std::move(result)] {
            // A failure leaves the whole source's summary drawn scaled.
            if (result.eEnd == ESummaryEnd::Done)
                m_pPicture->SetViewSummary(result.summary);
            emit ViewShown();
        };
    });
}

const std::optional<SPreviewOverlay>& CPreviewDlg::Overlay() const { return m_pPicture->Overlay(); }

QString CPreviewDlg::NoteText() const {
    const auto* pNote = GetDlgItemAs<QLabel>(this, IDC_PREVIEW_NOTE);
    return pNote ? pNote->text() : QString();
}

void CPreviewDlg::ShowSource(const std::string& strPath) {
    if (strPath == m_strSource && (m_summary || IsBusy()))
        return;
    if (strPath != m_strSource)
        m_pPlayer->ForgetWhyEnded();
    m_strSource = strPath;
    m_summary.reset();
    m_summaryWorker.Cancel();
    m_endsWorker.Cancel();
    m_viewWorker.Cancel();
    // The reading first: nothing below, the sound output loaded on the first
    // source included, holds it up.
    if (!m_strSource.empty()) {
        m_summaryWorker.Start([this, fn = PreviewSummarizer(), strPath, nColumns = m_pPicture->Columns()](
                                  const std::atomic<bool>& bCancel) -> std::function<void()> {
            SSummaryResult result = fn(strPath, nColumns, bCancel);
            return [this, result = std::move(result)] { OnSummary(result); };
        });
    }
    m_pPlayer->Stop();
    m_strNoPlay = m_pPlayer->WhyNoOutput();
    m_pPicture->Clear();
    OnViewChanged();
    DescribePicture(std::string());
    ClearEnds();
    SetNote(std::string());
    ShowFormat();
    m_pBusy->setVisible(!m_strSource.empty());
    ShowPlayControl();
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
        OnViewChanged();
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
    m_strDescription = strText;
    std::string strFull = strText;
    if (!strText.empty() && !m_pPicture->IsWholeView()) {
        const CColumnScale scale = m_pPicture->Scale();
        const uint64_t nFrameBytes = m_summary->lanes.nFrameBytes;
        const uint32_t nAvgBytesPerSec = m_summary->fmt.rec.nAvgBytesPerSec;
        strFull += "; " + LoadResString(IDS_ACC_PREVIEW_VIEW,
                                        {FormatAudioTime(BytesToMs(scale.First() * nFrameBytes, nAvgBytesPerSec)),
                                         FormatAudioTime(BytesToMs(scale.End() * nFrameBytes, nAvgBytesPerSec))});
    }
    const QString strDescription = QString::fromStdString(strFull);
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
    emit PlayShown(qwPos - span->qwBegin);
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
        // A play cut short says why where its time stood.
        if (auto* pPlayed = GetDlgItemAs<QLabel>(this, IDC_PREVIEW_PLAYED))
            pPlayed->setText(m_pPlayer->WhyEnded());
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
    m_viewWorker.Cancel();
    if (m_pPlace)
        *m_pPlace = QRect(pos(), size());
}
