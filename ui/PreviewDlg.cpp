/*
 * Shows a sound file's waveform, its format and the surroundings of its two cut points in a
 * modeless window. ShowSource clears the old content and starts a worker; OnSummary takes the
 * result on the window's thread and fills in picture, format and cut. ShowTimes may come before or
 * after that, as the times are kept and ShowCut draws only once a summary is there. Create must
 * run first, since it builds the controls the others fill.
 */
#include "ui/PreviewDlg.h"

#include <QLabel>
#include <QProgressBar>

#include "batch/ShortSegment.h"
#include "preview/CutPoints.h"
#include "res/Dialogs.h"
#include "res/Strings.h"
#include "ui/DialogBuilder.h"
#include "ui/PreviewViews.h"
#include "ui/Resources.h"

namespace {

// Fills a template's frame with a widget of the window's own.
template <class T>
T* FillFrame(QWidget* pDlg, int nId) {
    auto* pFrame = GetDlgItemAs<QFrame>(pDlg, nId);
    if (!pFrame)
        return nullptr;
    // The widget belongs to the frame and goes with it. It is sized once, so it doesn't follow a
    // later resize of the frame.
    auto* pWidget = new T(pFrame);
    pWidget->setGeometry(pFrame->contentsRect());
    return pWidget;
}

// Where the preview opens the first time: to the right of the main window.
constexpr int kGapBesideMain = 8;

QString SampleKind(ESampleType type) {
    return LoadStringResource(type == ESampleType::Float32 || type == ESampleType::Float64 ? IDS_PREVIEW_FLOAT : IDS_PREVIEW_PCM);
}

}  // namespace

CPreviewDlg::CPreviewDlg() : CModelessDlg(nullptr) {}

// Called here because in the base destructor this class's members are gone and its overrides are
// no longer reached.
CPreviewDlg::~CPreviewDlg() { EndInDestructor(); }

void CPreviewDlg::Create(QWidget* pOwner, QRect& rcPlace) {
    // Only the address is kept: OnDestroy writes the last place back through it, so the caller's
    // rectangle must outlive the window's use.
    m_pPlace = &rcPlace;
    // Qt::Window keeps it a separate window despite its owner; BuildDialog then sets the
    // template's flags.
    setParent(pOwner, Qt::Window);
    BuildDialog(this, *FindDialogTemplate(IDD_PREVIEW));
    m_pPicture = FillFrame<CWavePicture>(this, IDC_PREVIEW_PICTURE);
    m_pHead = FillFrame<CCutPointView>(this, IDC_PREVIEW_HEAD);
    m_pTail = FillFrame<CCutPointView>(this, IDC_PREVIEW_TAIL);
    m_pBusy = FillFrame<QProgressBar>(this, IDC_PREVIEW_BUSY);
    if (m_pBusy) {
        m_pBusy->setRange(0, 0);  // busy, with no share to show
        m_pBusy->setTextVisible(false);
        m_pBusy->hide();
    }
    OnInitDialog();
}

bool CPreviewDlg::OnInitDialog() {
    // A null rectangle means no place is remembered yet. Only the corner is restored; the size
    // stays the template's.
    if (!m_pPlace->isNull())
        move(m_pPlace->topLeft());
    else
        move(parentWidget()->frameGeometry().topRight() + QPoint(kGapBesideMain, 0));
    return true;
}

bool CPreviewDlg::IsBusy() const { return m_worker.IsBusy(); }

const std::optional<SPreviewOverlay>& CPreviewDlg::Overlay() const {
    // The function returns a reference, so the empty value must outlive the call.
    static const std::optional<SPreviewOverlay> kNone;
    return m_pPicture ? m_pPicture->Overlay() : kNone;
}

QString CPreviewDlg::NoteText() const {
    const auto* pNote = GetDlgItemAs<QLabel>(this, IDC_PREVIEW_NOTE);
    return pNote ? pNote->text() : QString();
}

void CPreviewDlg::ShowSource(const std::string& strPath) {
    // The same path is skipped only while its summary is there or on its way; after a failure,
    // asking again starts a new attempt.
    if (strPath == m_strSource && (m_summary || IsBusy()))
        return;
    m_strSource = strPath;
    // From here until OnSummary, ShowCut does nothing, so new times can't draw the old file's cut.
    m_summary.reset();
    m_worker.Cancel();
    if (m_pPicture)
        m_pPicture->Clear();
    for (CCutPointView* pView : {m_pHead, m_pTail}) {
        if (pView)
            pView->Clear();
    }
    SetNote(std::string());
    ShowFormat();
    if (m_strSource.empty()) {
        if (m_pBusy)
            m_pBusy->hide();
        return;
    }
    if (m_pBusy)
        m_pBusy->show();
    // One column is asked for each column of the picture, or a single one without a picture.
    m_worker.Start(m_strSource, m_pPicture ? m_pPicture->Columns() : 1,
                   [this](const SSummaryResult& result) { OnSummary(result); });
}

void CPreviewDlg::ShowTimes(const SCutTimes& times) {
    m_times = times;
    ShowCut();
}

void CPreviewDlg::OnSummary(const SSummaryResult& result) {
    if (m_pBusy)
        m_pBusy->hide();
    if (result.eEnd == ESummaryEnd::Done) {
        // Stored before ShowFormat and ShowCut, which both read it.
        m_summary = result.summary;
        if (m_pPicture)
            m_pPicture->SetSummary(m_summary);
        ShowFormat();
        ShowCut();
    } else if (result.eEnd == ESummaryEnd::Failed) {
        SetNote(ClipErrorText(result.eError));
    }
    // Sent however the summary ended, so a listener also learns of a failure.
    emit SummaryShown();
}

void CPreviewDlg::ShowFormat() {
    auto* pInfo = GetDlgItemAs<QLabel>(this, IDC_PREVIEW_INFO);
    if (!pInfo)
        return;
    // The part after the last slash: "/a/b/take.wav" gives "take.wav".
    const QString strName = QString::fromStdString(m_strSource).section(QLatin1Char('/'), -1);
    setWindowTitle(m_strSource.empty() ? LoadStringResource(IDS_PREVIEW_DLG_CAPTION) : LoadStringResource(IDS_PREVIEW_CAPTION).arg(strName));
    if (!m_summary) {
        pInfo->setText(strName);
        return;
    }
    const WAVEFORMATEX& rec = m_summary->fmt.rec;
    QString strInfo = LoadStringResource(IDS_PREVIEW_FORMAT)
                          .arg(strName)
                          .arg(rec.wBitsPerSample)
                          .arg(SampleKind(m_summary->fmt.type))
                          .arg(rec.nChannels)
                          .arg(rec.nSamplesPerSec)
                          .arg(QString::fromStdString(FormatAudioTime(BytesToMs(m_summary->nAudioBytes, rec.nAvgBytesPerSec))));
    if (m_summary->lanes.bMixed)
        strInfo += LoadStringResource(IDS_PREVIEW_MIX);
    pInfo->setText(strInfo);
}

void CPreviewDlg::ShowCut() {
    if (!m_summary || !m_pPicture)
        return;
    if (IsLengthBelowZones(m_times)) {
        // The run refuses these times; there is no cut to show.
        m_pPicture->SetOverlay(std::nullopt);
        m_pHead->Clear();
        m_pTail->Clear();
        SetNote(ClipErrorText(EClipError::LengthBelowZones));
        return;
    }
    const SPreviewOverlay overlay = MakePreviewOverlay(*m_summary, m_times);
    // Set before the cut points are read, so the picture keeps its overlay even if that reading
    // fails.
    m_pPicture->SetOverlay(overlay);
    const SCutPoints points = ReadCutPoints(m_strSource, m_times);
    if (points.eError != EClipError::None) {
        m_pHead->Clear();
        m_pTail->Clear();
        SetNote(ClipErrorText(points.eError));
        return;
    }
    const uint32_t nAvg = m_summary->fmt.rec.nAvgBytesPerSec;
    m_pHead->SetExcerpt(points.head, points.lanes, overlay, nAvg);
    m_pTail->SetExcerpt(points.tail, points.lanes, overlay, nAvg);
    const std::optional<SShortSegment> note = ShortSegmentOf(overlay.extent, std::string());
    // With nothing to report this empties the note, which also removes an earlier error.
    SetNote(note ? ShortSegmentText(*note) : std::string());
}

void CPreviewDlg::SetNote(const std::string& strText) {
    if (auto* pNote = GetDlgItemAs<QLabel>(this, IDC_PREVIEW_NOTE))
        pNote->setText(QString::fromStdString(strText));
}

void CPreviewDlg::OnDestroy() {
    m_worker.Cancel();
    // pos() includes the window frame, as move() expects, so the window doesn't shift by the
    // frame's width each time it opens.
    if (m_pPlace)
        *m_pPlace = QRect(pos(), size());
}
