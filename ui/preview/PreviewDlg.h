// SPDX-License-Identifier: MIT
#pragma once
// The preview: template IDD_PREVIEW, a modeless window owned by the main
// window that shows the selected source's picture with the cut's segment and
// zones over it, and the segment's two ends as they will be written. One
// exists at a time. It follows the list's selection and the times as they
// change; a step redraws the overlay at once from the summary it holds,
// which is read once per source, and the two ends follow from where the
// summary found the sample data. Every reading of the file is done off the
// window's thread. It plays the new file as the cut would write it: the play
// button or Space start and stop it, Escape stops it, a click inside the
// segment plays from there; a step of the times while it plays starts it
// again from the new segment's start. Its place is kept while the program
// runs, never in the settings file.

#include "engine/CutTimes.h"
#include "preview/CutHandles.h"
#include "preview/CutPoints.h"
#include "preview/CutStream.h"
#include "preview/PreviewOverlay.h"
#include "preview/WaveSummary.h"
#include "ui/kit/ModelessDlg.h"
#include "ui/preview/PreviewWorker.h"

#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CCutPointView;
class CPreviewPlayer;
class CWavePicture;
class QProgressBar;
class QPushButton;
class QScrollBar;

// F6 and Ctrl+Tab in window move to the window other names, when it is
// shown: between the main window and the preview.
void AddWindowSwitchKeys(QWidget& window, std::function<QWidget*()> other);

class CPreviewDlg : public CModelessDlg {
    Q_OBJECT
public:
    CPreviewDlg();
    ~CPreviewDlg() override;

    CPreviewDlg(const CPreviewDlg&) = delete;
    CPreviewDlg& operator=(const CPreviewDlg&) = delete;

    // Builds template IDD_PREVIEW as a window owned by pOwner, shown first at
    // rcPlace, where the last preview of this run was, or beside the owner
    // while rcPlace is empty. rcPlace outlives the preview, which leaves its
    // place there when it goes.
    void Create(QWidget* pOwner, QRect& rcPlace);
    // The first show places the window (OnInitDialog) before it appears.
    // Placing makes the window's native window, tens of milliseconds on an
    // X server: a source given between Create and the show is being read
    // meanwhile, not after it.
    void setVisible(bool bVisible) override;
    // The source to show; an empty path shows none. Another source cancels
    // the summary under way.
    void ShowSource(const std::string& strPath);
    // The times to lay over the source.
    void ShowTimes(const SCutTimes& times);
    // Where a handle moved on the picture sends the time it asks for: to the
    // owner of the times, whose change comes back through ShowTimes. The
    // answer is whether the time was taken.
    using TimeSetter = std::function<bool(ECutTime eTime, uint32_t dwMs)>;
    void SetTimeSetter(TimeSetter setter) { m_setTime = std::move(setter); }

    const std::string& Source() const { return m_strSource; }
    // The summary is being read.
    bool IsBusy() const;
    // The two ends of the times shown are being read.
    bool IsReadingEnds() const;
    // The overlay drawn now; none without a summary or with times that
    // cannot be cut.
    const std::optional<SPreviewOverlay>& Overlay() const;
    QString NoteText() const;
    // What a screen reader hears of the picture besides its name: the cut
    // the times make, or why there is none, and in a zoomed picture the part
    // shown; empty before the summary is in.
    QString PictureDescription() const;
    // The part of the source shown is being read.
    bool IsReadingView() const;
    CWavePicture& Picture() const { return *m_pPicture; }

    // Plays the new file from its start, or stops the play under way.
    void TogglePlay();
    // Plays from byte qwPos of the source's sample data on where it lies in
    // the new file ("play from here"); false, and nothing plays, elsewhere.
    bool PlayFromHere(uint64_t qwPos);
    bool IsPlaying() const;
    // Why the play button is off; empty while it is on.
    QString WhyNoPlay() const;

signals:
    // The summary of the source came in, or the reason there is none.
    void SummaryShown();
    // The two ends of the times shown came in, or the reason there are none.
    void EndsShown();
    // A play has started, or has ended.
    void PlayChanged();
    // The cursor and the time played now show byte nOffset of the new
    // file's sample data.
    void PlayShown(uint64_t nOffset);
    // The summary of the part a zoomed picture shows came in.
    void ViewShown();

protected:
    virtual bool OnInitDialog();
    // Cancels the summary under way and keeps the place for the session.
    void OnDestroy() override;
    // Space plays and stops; Escape stops a play rather than ending the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnSummary(const SSummaryResult& result);
    void OnHandleWanted(ECutHandle eHandle, int64_t nMs);
    // The overlay and what the note says of it at once; the two ends once
    // they are read.
    void ShowCut();
    void OnEnds(const SCutPoints& points, const SPreviewOverlay& overlay);
    void ClearEnds();
    void ShowFormat();
    void SetNote(const std::string& strText);
    void DescribePicture(const std::string& strText);
    // The new file's part of the source's sample data; none when it holds nothing.
    std::optional<SNewFileBytes> NewFileSpan() const;
    void Play(uint64_t nFrom);
    void ShowPlayControl();
    void OnPlayPosition(uint64_t nOffset);
    // Zoom and scroll: the scroll bar follows the view, and a part of the
    // source not read yet for the view is read.
    void AddZoom(QWidget& frame);
    void OnViewChanged();
    void ZoomByKey(int nSteps);

    QRect* m_pPlace = nullptr;  // not owned
    bool m_bPlaced = false;
    std::string m_strSource;
    SCutTimes m_times;  // as last given, never changed here
    TimeSetter m_setTime;
    std::shared_ptr<const SWaveSummary> m_summary;
    CPreviewWorker m_summaryWorker;
    CPreviewWorker m_endsWorker;
    CPreviewWorker m_viewWorker;
    std::string m_strDescription;  // the picture's, without the part shown
    CWavePicture* m_pPicture = nullptr;
    QScrollBar* m_pScroll = nullptr;
    uint64_t m_nScrollUnit = 1;  // frames a step of the scroll bar's value is
    CCutPointView* m_pHead = nullptr;
    CCutPointView* m_pTail = nullptr;
    QProgressBar* m_pBusy = nullptr;
    QPushButton* m_pPlay = nullptr;
    CPreviewPlayer* m_pPlayer = nullptr;
    QString m_strNoPlay;  // why the play button is off, for the output and the source shown
};
