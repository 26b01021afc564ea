// SPDX-License-Identifier: MIT
#pragma once
// The preview's two kinds of picture: the whole source with the cut's
// segment and zones over it and a time ruler below, and one end of the
// segment magnified, sample by sample. Both only draw what the core worked
// out (preview/); they read nothing.

#include "preview/ColumnScale.h"
#include "preview/CutHandles.h"
#include "preview/CutPoints.h"
#include "preview/PreviewOverlay.h"
#include "preview/WaveSummary.h"

#include <QAccessible>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The colours of the guide picture: black for the old file, blue for the new one.
namespace PreviewColors {
inline constexpr QRgb kOldFile = 0x000000;
inline constexpr QRgb kNewFile = 0x0000ff;
inline constexpr QRgb kSegment = 0xe6e6ff;  // behind the new file's part of the picture
inline constexpr QRgb kSilenced = 0xa0a0a0;  // source that the blanks replace by silence
inline constexpr QRgb kPlayCursor = 0xd00000;  // where a play has got to
}  // namespace PreviewColors

// The picture of the whole source, the cut over it, and the cut's six
// handles: dragged with the mouse, or chosen with Tab and moved with the
// arrows while the picture has the focus. The picture holds no times of its
// own: a handle moved asks for a time (HandleWanted), and the handles stand
// where the times given back put them.
class CWavePicture : public QWidget {
    Q_OBJECT
public:
    explicit CWavePicture(QWidget* pParent = nullptr);

    // The columns a summary for this picture holds: one per pixel.
    int Columns() const;
    // Nothing to show: no summary and no overlay.
    void Clear();
    // The summary of the whole source; the view shows all of it until it is
    // set otherwise.
    void SetSummary(std::shared_ptr<const SWaveSummary> summary);
    void SetOverlay(std::optional<SPreviewOverlay> overlay);
    const std::optional<SPreviewOverlay>& Overlay() const { return m_overlay; }
    // Where a play has got to, in bytes of the source's sample data; none
    // while nothing plays.
    void SetPlayCursor(std::optional<uint64_t> qwPos);

    // The part of the source shown, in frames, and the one way between the
    // picture's x and the source: the waveform, the zones, the handles and
    // the play cursor all go through it.
    CColumnScale Scale() const;
    // Where a byte of the sample data lies across the picture, in pixels
    // from its left edge (outside it when the view does not show it).
    double XOfByte(uint64_t qwByte) const;
    // The first byte of the frame drawn at x.
    uint64_t ByteAtX(int x) const;

    // The times the overlay was made of: where the handles stand. Tells
    // assistive technology of each handle that moved.
    void SetCutTimes(const SCutTimes& times);
    const SCutTimes& CutTimes() const { return m_times; }
    // The handles are there while the overlay is.
    bool HasHandles() const { return m_overlay.has_value(); }
    // Where the handle is drawn: its line's x, held inside the picture, and
    // its grip, which the mouse takes it by.
    int HandleX(ECutHandle eHandle) const;
    QRect HandleGrip(ECutHandle eHandle) const;
    // The handle the arrows move while the picture has the focus.
    std::optional<ECutHandle> ChosenHandle() const { return m_chosen; }
    // The source at x in whole ms, rounded up, so that a cut there starts no
    // earlier than the frame drawn at x; past the right edge the end of what
    // is shown, before the left edge its start.
    int64_t MsAtX(int x) const;
    // Where a handle is asked to go, in ms of the source, as a drag there
    // would ask; also for assistive technology, which sets a handle's value.
    void AskHandleAt(ECutHandle eHandle, int64_t nMs);
    // Shows the frames [nFirst, nEnd), kept inside the source and to at
    // least a few frames; ViewChanged when that moves the view.
    void SetView(uint64_t nFirst, uint64_t nEnd);
    bool IsWholeView() const;
    // Zooms in (nSteps > 0) or out by halves, the frame at x staying at x.
    void ZoomAt(double x, int nSteps);
    // Moves the view by a tenth of it per step, later for nSteps > 0.
    void ScrollSteps(int nSteps);
    // The summary of the part shown, read for the view; until it is in (and
    // wherever it does not reach) the whole source's summary is drawn scaled.
    void SetViewSummary(std::shared_ptr<const SWaveSummary> summary);
    // What is drawn comes from a summary of the view as it is.
    bool IsViewRead() const;

    // Each zone's name and where it stands: inside the zone, clear of the
    // grips, for the zones wide enough to hold it.
    struct SZoneLabel {
        EPreviewZone eZone;
        QString strText;
        QRect rc;
    };
    std::vector<SZoneLabel> ZoneLabels(const QFontMetrics& metrics) const;

    // The fewest frames a view shows (fewer only in a shorter source).
    static constexpr uint64_t kFewestFrames = 8;

    static constexpr int kRulerHeight = 16;
    // How far the mouse moves, pressed, before a click becomes a drag.
    static constexpr int kDragPixels = 4;

signals:
    // A handle dragged or stepped to nMs of the source; the picture shows it
    // there once the times come back so.
    void HandleWanted(ECutHandle eHandle, int64_t nMs);
    // A click (pressed and let go without moving as far as a drag) off the
    // handles, at column x.
    void Clicked(int x);
    void ViewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab and Shift+Tab go from handle to handle before they leave.
    bool focusNextPrevChild(bool bNext) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void PaintLane(QPainter& painter, const QRect& rcLane, int nLane) const;
    void PaintEnvelope(QPainter& painter, const QRect& rcLanes) const;
    void PaintZoneLabels(QPainter& painter) const;
    void PaintRuler(QPainter& painter, const QRect& rcRuler) const;
    void PaintHandles(QPainter& painter) const;

    QRect LanesRect() const;
    // The handle under the pointer: its grip first, else the nearest line
    // within a few pixels.
    std::optional<ECutHandle> HandleAt(const QPoint& pt) const;
    void Choose(std::optional<ECutHandle> eHandle);
    // Brings the chosen handle into view where it lies outside it, the zoom
    // kept: the keyboard's handle is always one the user sees.
    void ShowChosen();
    void Announce(ECutHandle eHandle, QAccessible::Event eEvent) const;
    void PaintPointerTime(QPainter& painter, const QRect& rcRuler) const;
    // Where the time under the pointer stands over the ruler, and its text;
    // an empty rectangle while the pointer is away.
    QRect PointerTimeRect(const QFontMetrics& metrics, const QRect& rcRuler, QString& strTime) const;
    // The pointer is at x: the time there is shown.
    void ShowTimeAt(int x);
    SPeak PeakOver(int nLane, uint64_t nBegin, uint64_t nEnd) const;

    uint64_t FrameBytes() const;

    std::shared_ptr<const SWaveSummary> m_summary;
    std::optional<SPreviewOverlay> m_overlay;
    // The frames shown, [m_nViewFirst, m_nViewEnd).
    uint64_t m_nViewFirst = 0;
    uint64_t m_nViewEnd = 0;
    std::optional<uint64_t> m_qwPlayed;
    SCutTimes m_times;
    std::optional<ECutHandle> m_chosen;
    // The mouse pressed: on a handle, or on the segment with "from" where it
    // was; a drag once it moved kDragPixels.
    struct SPress {
        QPoint pt;
        std::optional<ECutHandle> eHandle;
        bool bOnSegment = false;
        int64_t nFromMs = 0;
        bool bDragging = false;
    };
    std::optional<SPress> m_press;
    std::shared_ptr<const SWaveSummary> m_viewSummary;
    int m_nWheel = 0;     // eighths of a degree not yet turned into a step
    int m_xPointer = -1;  // where the pointer is over the picture, -1 away
};

class CCutPointView : public QWidget {
    Q_OBJECT
public:
    explicit CCutPointView(QWidget* pParent = nullptr);

    void Clear();
    // One end of the segment, its layout, the overlay whose zones it lies in
    // and the source's bytes per second (for its times).
    void SetExcerpt(const SCutExcerpt& excerpt, const SLaneLayout& lanes, const SPreviewOverlay& overlay,
                    uint32_t nAvgBytesPerSec);
    // As the picture's; drawn where it lies inside the excerpt.
    void SetPlayCursor(std::optional<uint64_t> qwPos);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SCutExcerpt m_excerpt;
    SLaneLayout m_lanes;
    std::optional<SPreviewOverlay> m_overlay;
    uint32_t m_nAvgBytesPerSec = 0;
    std::optional<uint64_t> m_qwPlayed;
};
