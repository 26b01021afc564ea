// SPDX-License-Identifier: MIT
#include "ui/preview/PreviewViews.h"

#include "batch/ShortSegment.h"
#include "preview/ColumnScale.h"
#include "ui/preview/WavePictureAccessible.h"

#include "res/Strings.h"
#include "ui/kit/Resources.h"

#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using namespace PreviewColors;

constexpr QRgb kBackground = 0xffffff;
constexpr QRgb kZeroLine = 0xd0d0d0;

// Both blanks count alike here: SourceColor greys the waveform under them, and the magnified view
// paints them on the plain background instead of the segment's colour.
bool IsBlank(EPreviewZone eZone) { return eZone == EPreviewZone::HeadBlank || eZone == EPreviewZone::TailBlank; }

// The colour of the source where the overlay puts it: black outside the
// segment, blue where it goes into the new file, grey where a blank
// replaces it by silence.
QColor SourceColor(const std::optional<SPreviewOverlay>& overlay, int nColumn) {
    if (overlay) {
        for (const SZoneSpan& z : overlay->zones) {
            // The end is held to at least one column past the start, so a zone narrower than a
            // pixel still colours its column: one placed at columns 10 to 10 colours column 10.
            // The first zone in the list that matches wins where several share a column.
            if (!z.IsEmpty() && nColumn >= z.nBeginColumn && nColumn < std::max(z.nEndColumn, z.nBeginColumn + 1))
                return QColor::fromRgb(IsBlank(z.eZone) ? kSilenced : kNewFile);
        }
    }
    return QColor::fromRgb(kOldFile);
}

// The envelope's gain at the start and at the end of a zone.
struct SGains {
    double dBegin, dEnd;
};
// PaintEnvelope draws a straight line between the two gains, so a fade runs from 0 to 1 or back,
// the middle stays at 1, and both blanks leave the switch for the silence returned at the end.
SGains GainsOf(EPreviewZone eZone) {
    switch (eZone) {
    case EPreviewZone::FadeIn: return {0, 1};
    case EPreviewZone::Middle: return {1, 1};
    case EPreviewZone::FadeOut: return {1, 0};
    case EPreviewZone::HeadBlank:
    case EPreviewZone::TailBlank: break;
    }
    return {0, 0};
}

constexpr int kLabelMargin = 3;
// Below this many frames per column PaintLane joins neighbouring columns. A picture 800 columns
// wide joins them while it shows fewer than 25600 frames.
constexpr uint64_t kJoinedFramesPerColumn = 32;

int ZoneLabel(EPreviewZone eZone) {
    switch (eZone) {
    case EPreviewZone::HeadBlank: return IDS_HEAD_BLANK_GROUP;
    case EPreviewZone::FadeIn: return IDS_FADE_IN_GROUP;
    case EPreviewZone::Middle: return IDS_PREVIEW_SEGMENT;
    case EPreviewZone::FadeOut: return IDS_FADE_OUT_GROUP;
    case EPreviewZone::TailBlank: break;
    }
    return IDS_TAIL_BLANK_GROUP;
}

// A ruler's step: the shortest of these that leaves room for its label.
constexpr uint64_t kRulerStepsMs[] = {1,     2,     5,     10,     20,     50,     100,    200,     500,
                                      1000,  2000,  5000,  10000,  15000,  30000,  60000,  120000,  300000,
                                      600000, 900000, 1800000, 3600000, 7200000, 18000000, 36000000};

// Whole seconds, "m:ss" ("h:mm:ss" from an hour on, as the length above and
// the time under the pointer write it); the milliseconds too on a finer ruler.
QString RulerLabel(uint64_t nMs, uint64_t nStepMs) {
    // Any step that is not a whole number of seconds asks for milliseconds: 500 does, 1000 does
    // not. Without them neighbouring labels on a fine ruler would read the same.
    return QString::fromStdString(FormatAudioTime(nMs, nStepMs % 1000 != 0));
}

}  // namespace

// ---------------------------------------------------------------- CWavePicture

CWavePicture::CWavePicture(QWidget* pParent) : QWidget(pParent) {
    InstallWavePictureAccessibility();
    // Tab reaches the handles; a click on the picture gives it the focus too.
    setFocusPolicy(Qt::StrongFocus);
    // The pointer shows where a handle can be taken.
    setMouseTracking(true);
}

// At least one even while the widget has no width, because ZoomAt divides by it and the scale is
// built from it.
int CWavePicture::Columns() const { return std::max(1, width()); }

void CWavePicture::Clear() {
    m_summary.reset();
    m_viewSummary.reset();
    m_overlay.reset();
    m_nViewFirst = m_nViewEnd = 0;
    m_qwPlayed.reset();
    update();
}

// The view's summary goes too, since it belongs to the source shown before. The overlay is neither
// dropped nor placed anew, and ViewChanged is not emitted, so set the overlay after the summary
// for its columns to fit the new view.
void CWavePicture::SetSummary(std::shared_ptr<const SWaveSummary> summary) {
    m_summary = std::move(summary);
    m_viewSummary.reset();
    m_nViewFirst = 0;
    m_nViewEnd = m_summary ? m_summary->Frames() : 0;
    update();
}

void CWavePicture::SetView(uint64_t nFirst, uint64_t nEnd) {
    if (!m_summary)
        return;
    const uint64_t nTotal = m_summary->Frames();
    // An end at or before the start counts as zero frames rather than wrapping round, and is then
    // raised to the fewest allowed. The lower bound is itself held to the source's length, so that
    // a source shorter than that is shown whole.
    const uint64_t nFrames = std::clamp(nEnd > nFirst ? nEnd - nFirst : 0, std::min(nTotal, kFewestFrames), nTotal);
    // The view keeps its length and slides back when it would pass the end: in a source of 100
    // frames, asking for [98, 100) first grows to 8 frames and then becomes [92, 100).
    nFirst = std::min(nFirst, nTotal - nFrames);
    // An unchanged view ends here, so listeners to ViewChanged hear of real moves and not of a
    // scroll against either end of the source.
    if (nFirst == m_nViewFirst && nFirst + nFrames == m_nViewEnd)
        return;
    m_nViewFirst = nFirst;
    m_nViewEnd = nFirst + nFrames;
    // The zones' columns hold for one view only. They are placed after the two members above are
    // set, because Scale() reads them.
    if (m_overlay)
        PlaceZones(*m_overlay, Scale(), FrameBytes());
    update();
    emit ViewChanged();
}

// Without a summary this is true as well, so a caller that needs a source has to check for one
// separately.
bool CWavePicture::IsWholeView() const { return !m_summary || (m_nViewFirst == 0 && m_nViewEnd == m_summary->Frames()); }

void CWavePicture::ZoomAt(double x, int nSteps) {
    if (!m_summary || nSteps == 0)
        return;
    // The anchor is the frame under x, and it must keep the same share of the width. With 1000
    // frames shown from 0 over 100 columns, one step in at x = 25 gives a share of 0.25 and the
    // anchor 250; 500 frames then start at 250 - 125 = 125, which puts frame 250 at x = 25 again.
    const double dShare = std::clamp(x / Columns(), 0.0, 1.0);
    const double dFrames = static_cast<double>(m_nViewEnd - m_nViewFirst);
    const double dAnchor = static_cast<double>(m_nViewFirst) + dShare * dFrames;
    const double dNewFrames = std::clamp(std::ldexp(dFrames, -nSteps), static_cast<double>(kFewestFrames),
                                         static_cast<double>(m_summary->Frames()));
    // Zooming out near the start can put the first frame below zero, which must be caught before
    // the cast to an unsigned number. A view that runs past the other end is left to SetView,
    // which slides it back.
    const double dFirst = std::max(0.0, std::round(dAnchor - dShare * dNewFrames));
    const auto nFirst = static_cast<uint64_t>(dFirst);
    SetView(nFirst, nFirst + static_cast<uint64_t>(std::llround(dNewFrames)));
}

void CWavePicture::ScrollSteps(int nSteps) {
    const uint64_t nFrames = m_nViewEnd - m_nViewFirst;
    // A view of fewer than ten frames would give a tenth of zero, so a step is at least one frame.
    // With 1000 frames shown, three steps move the view by 300.
    const uint64_t nStep = std::max<uint64_t>(1, nFrames / 10) * static_cast<uint64_t>(std::abs(nSteps));
    // Going back takes off no more than there is before the view, as the unsigned difference would
    // otherwise wrap. Going forward may overshoot, since SetView moves the start back and keeps
    // the length.
    const uint64_t nFirst = nSteps < 0 ? m_nViewFirst - std::min(m_nViewFirst, nStep) : m_nViewFirst + nStep;
    SetView(nFirst, nFirst + nFrames);
}

void CWavePicture::SetViewSummary(std::shared_ptr<const SWaveSummary> summary) {
    m_viewSummary = std::move(summary);
    update();
}

bool CWavePicture::IsViewRead() const {
    if (!m_summary)
        return false;
    if (IsWholeView())
        return true;
    // The frames and the column count must both match exactly, so a resize makes a zoomed view
    // unread just as a scroll or a zoom does.
    return m_viewSummary && m_viewSummary->nFirstFrame == m_nViewFirst && m_viewSummary->nEndFrame == m_nViewEnd &&
           m_viewSummary->nColumns == Columns();
}

// Needs m_summary to be set, which paintEvent checks before any lane is painted. The choice is
// made for each range, so after a small scroll the columns that the old view summary still covers
// stay sharp while the others come from the whole source's summary.
SPeak CWavePicture::PeakOver(int nLane, uint64_t nBegin, uint64_t nEnd) const {
    if (m_viewSummary && m_viewSummary->nFirstFrame <= nBegin && nEnd <= m_viewSummary->nEndFrame)
        return m_viewSummary->PeakOver(nLane, nBegin, nEnd);
    return m_summary->PeakOver(nLane, nBegin, nEnd);
}

void CWavePicture::wheelEvent(QWheelEvent* event) {
    // Shift turns the wheel sideways; a wheel that is sideways itself scrolls too.
    const QPoint ptDelta = event->angleDelta();
    const bool bSideways = (event->modifiers() & Qt::ShiftModifier) || (ptDelta.y() == 0 && ptDelta.x() != 0);
    // Fine wheels and touchpads send less than a full step at a time, so the turns are added up.
    // Three events of 50 make 150, which is one step of 120 with 30 left for the next event.
    m_nWheel += ptDelta.y() != 0 ? ptDelta.y() : ptDelta.x();
    const int nSteps = m_nWheel / QWheelEvent::DefaultDeltasPerStep;
    // Division and remainder both round towards zero, so turning the other way works alike: -150
    // gives one step back and leaves -30. With no full step yet, ZoomAt returns at once and
    // ScrollSteps asks for the view already shown, which changes nothing.
    m_nWheel %= QWheelEvent::DefaultDeltasPerStep;
    if (bSideways)
        ScrollSteps(-nSteps);  // the wheel away from the user goes back in time, as a scroll bar's does
    else
        ZoomAt(event->position().x(), nSteps);
    // Accepted even when no full step came of it, so that the event does not go on to a parent
    // widget that might scroll.
    event->accept();
}

void CWavePicture::ShowTimeAt(int x) {
    if (x == m_xPointer)
        return;
    m_xPointer = x;
    update();
}

void CWavePicture::leaveEvent(QEvent* event) {
    m_xPointer = -1;
    update();
    QWidget::leaveEvent(event);
}

void CWavePicture::SetOverlay(std::optional<SPreviewOverlay> overlay) {
    m_overlay = std::move(overlay);
    // The zones get their columns for the view as it stands now; SetView places them again each
    // time the view moves.
    if (m_overlay)
        PlaceZones(*m_overlay, Scale(), FrameBytes());
    update();
}

CColumnScale CWavePicture::Scale() const { return CColumnScale(m_nViewFirst, m_nViewEnd, Columns()); }

// Never zero, because XOfByte divides by it; without a summary a frame counts as one byte.
uint64_t CWavePicture::FrameBytes() const {
    return m_summary ? std::max<uint64_t>(1, m_summary->lanes.nFrameBytes) : 1;
}

// A byte inside a frame is taken to the frame's start: with frames of 4 bytes, byte 10 lies in
// frame 2. Zones, envelope and play cursor thus line up with whole frames.
double CWavePicture::XOfByte(uint64_t qwByte) const { return Scale().XOf(qwByte / FrameBytes()); }

uint64_t CWavePicture::ByteAtX(int x) const { return Scale().FrameAt(x) * FrameBytes(); }

void CWavePicture::SetPlayCursor(std::optional<uint64_t> qwPos) {
    if (qwPos == m_qwPlayed)
        return;
    m_qwPlayed = qwPos;
    update();
}

// The order is the stacking: segment, waveform, zone names, envelope, handles, ruler, play cursor,
// and last the time at the pointer, which covers the ruler. Every painter called below relies on
// the summary being set, hence the early return.
void CWavePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(kBackground));
    if (!m_summary)
        return;
    const QRect rcLanes(0, 0, width(), height() - kRulerHeight);
    if (m_overlay) {
        // An overlay must hold at least one zone, as front() and back() are read without a check.
        // The zones are taken in order, the first one's start and the last one's end bounding the
        // segment.
        const int x0 = m_overlay->zones.front().nBeginColumn, x1 = m_overlay->zones.back().nEndColumn;
        // At least a pixel wide, so that a very short segment in a long source can still be seen.
        painter.fillRect(QRect(x0, rcLanes.top(), std::max(1, x1 - x0), rcLanes.height()), QColor::fromRgb(kSegment));
    }
    const int nLanes = std::max(1, m_summary->lanes.nLanes);
    for (int nLane = 0; nLane < m_summary->lanes.nLanes; ++nLane) {
        // Multiplying before dividing lets each lane end where the next begins, with no gap from
        // rounding: 101 pixels for two lanes give 0 to 50 and 50 to 101.
        const int y0 = rcLanes.top() + rcLanes.height() * nLane / nLanes;
        const int y1 = rcLanes.top() + rcLanes.height() * (nLane + 1) / nLanes;
        PaintLane(painter, QRect(0, y0, width(), y1 - y0), nLane);
    }
    // The labels under the envelope and the handles, which they never hide.
    PaintZoneLabels(painter);
    PaintEnvelope(painter, rcLanes);
    PaintHandles(painter);
    // QRect's bottom() is the last row inside the rectangle, so the ruler starts one row below it.
    const QRect rcRuler(0, rcLanes.bottom() + 1, width(), kRulerHeight);
    PaintRuler(painter, rcRuler);
    if (m_qwPlayed) {
        const double x = XOfByte(*m_qwPlayed);
        painter.setPen(QPen(QColor::fromRgb(kPlayCursor), 1));
        painter.drawLine(QPointF(x, rcLanes.top()), QPointF(x, rcLanes.bottom()));
    }
    PaintPointerTime(painter, rcRuler);
}

void CWavePicture::PaintLane(QPainter& painter, const QRect& rcLane, int nLane) const {
    const double dCenter = rcLane.top() + rcLane.height() / 2.0;
    // The pixel taken off keeps a full-scale sample inside its own lane.
    const double dHalf = rcLane.height() / 2.0 - 1;
    painter.setPen(QColor::fromRgb(kZeroLine));
    painter.drawLine(rcLane.left(), static_cast<int>(dCenter), rcLane.right(), static_cast<int>(dCenter));
    const CColumnScale scale = Scale();
    // Zoomed in to a few frames a column, each column's line joins the one
    // before, as the samples follow each other.
    const bool bJoin = scale.Frames() < kJoinedFramesPerColumn * static_cast<uint64_t>(scale.Columns());
    SPeak previous;
    // The scale has at least one column even when the lane has no width, so the narrower of the
    // two bounds the loop.
    const int nColumns = std::min(scale.Columns(), rcLane.width());
    for (int c = 0; c < nColumns; ++c) {
        uint64_t nBegin = scale.FirstFrame(c), nEnd = scale.FirstFrame(c + 1);
        // Zoomed in beyond a frame per column, some columns have no frame starting in them; the
        // frame they lie in is drawn again so that the waveform has no holes.
        if (nBegin == nEnd) {
            nBegin = scale.FrameAt(c);  // between two frames: the one before
            nEnd = nBegin + 1;
        }
        SPeak peak = PeakOver(nLane, nBegin, nEnd);
        if (peak.IsEmpty())
            continue;
        // The line is lengthened just far enough to touch the column before. After a column from
        // 0.1 to 0.2, one from 0.5 to 0.6 is drawn from 0.2 to 0.6; columns that already overlap
        // are drawn as they are.
        const SPeak drawn = bJoin && !previous.IsEmpty()
                                ? SPeak{std::min(peak.fMin, previous.fMax), std::max(peak.fMax, previous.fMin)}
                                : peak;
        // The measured peak is kept, not the lengthened one, or each join would stretch the next
        // column too.
        previous = peak;
        // Samples beyond full scale are cut at the lane's edge. Y grows downwards, so the highest
        // sample gives the top of the line.
        const auto yTop = static_cast<int>(dCenter - std::clamp(drawn.fMax, -1.0f, 1.0f) * dHalf);
        const auto yBottom = static_cast<int>(dCenter - std::clamp(drawn.fMin, -1.0f, 1.0f) * dHalf);
        painter.setPen(SourceColor(m_overlay, c));
        painter.drawLine(c, yTop, c, yBottom);
    }
}

// The envelope's gain over the segment, from silence at the bottom to the
// source as it is at the top: its fades are the ramps; and the edges of its
// zones as the guide marks them on the new file.
void CWavePicture::PaintEnvelope(QPainter& painter, const QRect& rcLanes) const {
    if (!m_overlay)
        return;
    // Set in from the edges so that the pen, two pixels wide, is not clipped at full gain or at
    // silence.
    const double yFull = rcLanes.top() + 2.5, ySilent = rcLanes.bottom() - 1.5;
    auto Y = [&](double dGain) { return ySilent + (yFull - ySilent) * dGain; };
    QPainterPath ramp;
    bool bStarted = false;
    const double dRight = Columns();
    for (const SZoneSpan& z : m_overlay->zones) {
        if (z.IsEmpty())
            continue;
        // A zone the view cuts keeps its slope: its gain where the picture's edge cuts it.
        const SGains g = GainsOf(z.eZone);
        // These are the zone's true ends, which may lie far outside the picture. The slope is
        // worked out from them, while the points are drawn at the zone's columns.
        const double x0 = XOfByte(z.qwBegin), x1 = XOfByte(z.qwEnd);
        // For a fade-in from x = -100 to 100 in a picture 50 columns wide, the start is held to -1
        // and gives 99 / 200 = 0.495, the end is held to 50 and gives 0.75. A zone without width
        // takes its starting gain, which avoids a division by zero.
        auto GainAt = [&](double x) {
            return x1 > x0 ? g.dBegin + (g.dEnd - g.dBegin) * (std::clamp(x, -1.0, dRight) - x0) / (x1 - x0) : g.dBegin;
        };
        const QPointF ptBegin(z.nBeginColumn + 0.5, Y(GainAt(x0))), ptEnd(z.nEndColumn + 0.5, Y(GainAt(x1)));
        // One path runs through all the zones that are not empty. Where a fade is missing, the
        // blank ends at gain 0 and the middle starts at gain 1, and this line draws the upright
        // step between them.
        if (bStarted)
            ramp.lineTo(ptBegin);
        else
            ramp.moveTo(ptBegin);
        ramp.lineTo(ptEnd);
        bStarted = true;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor::fromRgb(kNewFile), 2));
    painter.drawPath(ramp);
    // Smoothing helps the sloping ramp but would blur the upright lines of one pixel that follow.
    painter.setRenderHint(QPainter::Antialiasing, false);

    painter.setPen(QPen(QColor::fromRgb(kNewFile), 1));
    for (const SZoneSpan& z : m_overlay->zones) {
        if (!z.IsEmpty())
            painter.drawLine(z.nEndColumn, rcLanes.top(), z.nEndColumn, rcLanes.top() + 8);
    }
    // Where the segment starts in the old file: the guide's dashed "from" line.
    const int xFrom = m_overlay->zones.front().nBeginColumn;
    painter.setPen(QPen(QColor::fromRgb(kOldFile), 1, Qt::DashLine));
    painter.drawLine(xFrom, rcLanes.top(), xFrom, rcLanes.bottom());
}

std::vector<CWavePicture::SZoneLabel> CWavePicture::ZoneLabels(const QFontMetrics& metrics) const {
    std::vector<SZoneLabel> labels;
    if (!m_overlay)
        return labels;
    // The 8 clears the short marks that PaintEnvelope draws down from the top at each zone's end.
    const int yLabel = LanesRect().top() + kLabelMargin + 8;
    for (const SZoneSpan& z : m_overlay->zones) {
        if (z.IsEmpty())
            continue;
        // Only the visible part of a zone can hold its name, so a zone that the view cuts has the
        // name centred in what is left of it.
        int x0 = std::max(0, z.nBeginColumn), x1 = std::min(Columns(), z.nEndColumn);
        const QRect rcBand(x0, yLabel, std::max(0, x1 - x0), metrics.height());
        // A grip the band meets, with its white rim, keeps its room: the
        // label starts past one at the zone's start and ends before one at
        // its end.
        for (size_t i = 0; i < kCutHandles; ++i) {
            const QRect rcGrip = HandleGrip(static_cast<ECutHandle>(i)).adjusted(-1, -1, 1, 1);
            if (!rcGrip.intersects(rcBand))
                continue;
            // The side is judged against the whole band, not the space already narrowed, so the
            // result does not depend on the order in which the grips are visited.
            if (rcGrip.center().x() < rcBand.center().x())
                x0 = std::max(x0, rcGrip.right() + 1);
            else
                x1 = std::min(x1, rcGrip.left());
        }
        SZoneLabel label{z.eZone, LoadStringResource(ZoneLabel(z.eZone)), QRect()};
        const int nWidth = metrics.horizontalAdvance(label.strText) + 2 * kLabelMargin;
        // A name that does not fit is left out rather than shortened. This also drops a zone
        // wholly outside the view, whose room is zero or less.
        if (nWidth > x1 - x0)
            continue;
        // Centred in the room the grips leave: between 6 and 94, a label 40 wide starts at 6 + (88
        // - 40) / 2 = 30.
        label.rc = QRect(x0 + (x1 - x0 - nWidth) / 2, yLabel, nWidth, metrics.height());
        labels.push_back(label);
    }
    return labels;
}

// Each zone's name on the segment's colour, so that the waveform under it
// leaves it legible.
void CWavePicture::PaintZoneLabels(QPainter& painter) const {
    painter.setPen(QColor::fromRgb(kNewFile));
    for (const SZoneLabel& label : ZoneLabels(painter.fontMetrics())) {
        painter.fillRect(label.rc, QColor::fromRgb(kSegment));
        painter.drawText(label.rc, Qt::AlignCenter, label.strText);
    }
}

void CWavePicture::PaintRuler(QPainter& painter, const QRect& rcRuler) const {
    painter.setPen(QColor::fromRgb(kOldFile));
    painter.drawLine(rcRuler.left(), rcRuler.top(), rcRuler.right(), rcRuler.top());
    const uint32_t nAvgBytesPerSec = m_summary->fmt.rec.nAvgBytesPerSec;
    const uint64_t nFirstMs = BytesToMs(m_nViewFirst * FrameBytes(), nAvgBytesPerSec);
    const uint64_t nEndMs = BytesToMs(m_nViewEnd * FrameBytes(), nAvgBytesPerSec);
    // A view that spans less than a whole millisecond gets the ruler's line but no marks. Past
    // this point the span is above zero, which the divisions and the fallback step below need.
    if (nEndMs <= nFirstMs)
        return;
    // Whole milliseconds, placed where they fall between the frames shown.
    const double dFirstMs = m_nViewFirst == 0 ? 0.0
                                              : static_cast<double>(m_nViewFirst * FrameBytes()) * 1000.0 / nAvgBytesPerSec;
    const double dSpanMs = m_nViewFirst == 0 ? static_cast<double>(nEndMs)
                                             : static_cast<double>(m_nViewEnd * FrameBytes()) * 1000.0 / nAvgBytesPerSec - dFirstMs;
    const double dPixelsPerMs = static_cast<double>(rcRuler.width()) / dSpanMs;
    const int nLabelWidth = painter.fontMetrics().horizontalAdvance(QStringLiteral("00:00.000")) + 8;
    // Marks must be at least a label apart. With 800 pixels for 60000 ms and a label width of 70,
    // a step of 5000 takes about 67 pixels and is too narrow, so 10000 is chosen.
    const uint64_t* pStep = std::find_if(std::begin(kRulerStepsMs), std::end(kRulerStepsMs),
                                         [&](uint64_t n) { return static_cast<double>(n) * dPixelsPerMs >= nLabelWidth; });
    // When even the longest step is too narrow, the whole span serves as the step, which is not
    // zero after the check above and so lets the loop move on.
    const uint64_t nStepMs = pStep == std::end(kRulerStepsMs) ? nEndMs - nFirstMs : *pStep;
    QString strPointerTime;
    // Worked out before the labels so that they can keep clear of it. While the pointer is away it
    // is a null rectangle, which intersects nothing.
    const QRect rcPointerTime = PointerTimeRect(painter.fontMetrics(), rcRuler, strPointerTime);
    // Starts at the first multiple of the step at or after the view's start, so marks fall on
    // round times and stay with the source while it scrolls: from 1234 ms with a step of 500 the
    // first is 1500.
    for (uint64_t t = (nFirstMs + nStepMs - 1) / nStepMs * nStepMs; t <= nEndMs; t += nStepMs) {
        const double dX = (static_cast<double>(t) - dFirstMs) * dPixelsPerMs;
        // The start in whole milliseconds can lie a fraction before the exact one, which would put
        // a mark just left of the picture.
        if (dX < 0)
            continue;
        const int x = rcRuler.left() + static_cast<int>(dX);
        painter.drawLine(x, rcRuler.top(), x, rcRuler.top() + 3);
        const QString strLabel = RulerLabel(t, nStepMs);
        // A label needs its full width before the right edge; otherwise just its mark is drawn.
        const QRect rcLabel(x + 2, rcRuler.top() + 2, painter.fontMetrics().horizontalAdvance(strLabel),
                            rcRuler.height() - 2);
        // A label under the time at the pointer is left out, not half covered.
        if (rcLabel.left() + rcLabel.width() < rcRuler.right() && !rcLabel.intersects(rcPointerTime))
            painter.drawText(rcLabel, Qt::AlignLeft | Qt::AlignVCenter, strLabel);
    }
}

// The time of the frame under the pointer, over the ruler at the pointer.
QRect CWavePicture::PointerTimeRect(const QFontMetrics& metrics, const QRect& rcRuler, QString& strTime) const {
    // Leaves strTime untouched on this path, so callers go by the rectangle.
    if (m_xPointer < 0 || m_xPointer >= width())
        return QRect();
    strTime = QString::fromStdString(FormatAudioTime(BytesToMs(ByteAtX(m_xPointer), m_summary->fmt.rec.nAvgBytesPerSec)));
    const int nWidth = metrics.horizontalAdvance(strTime) + 2 * kLabelMargin;
    // Centred on the pointer but held inside the picture: at 390 in a width of 400, a box 60 wide
    // starts at 340 instead of 360. The inner maximum keeps the upper bound from going below zero
    // when the picture is narrower than the text.
    const int x = std::clamp(m_xPointer - nWidth / 2, 0, std::max(0, width() - nWidth));
    return QRect(x, rcRuler.top() + 1, nWidth, rcRuler.height() - 1);
}

void CWavePicture::PaintPointerTime(QPainter& painter, const QRect& rcRuler) const {
    QString strTime;
    // PaintRuler asks for the same rectangle with the same font, so the labels it left out are
    // those that this box covers.
    const QRect rcTime = PointerTimeRect(painter.fontMetrics(), rcRuler, strTime);
    if (rcTime.isNull())
        return;
    painter.fillRect(rcTime, QColor::fromRgb(kSegment));
    painter.setPen(QColor::fromRgb(kOldFile));
    painter.drawText(rcTime, Qt::AlignCenter, strTime);
    painter.drawLine(m_xPointer, rcRuler.top() - 4, m_xPointer, rcRuler.top());
}

// ---------------------------------------------------------------- CCutPointView

CCutPointView::CCutPointView(QWidget* pParent) : QWidget(pParent) { InstallWavePictureAccessibility(); }

void CCutPointView::Clear() {
    m_excerpt = SCutExcerpt();
    m_overlay.reset();
    m_qwPlayed.reset();
    update();
}

// Keeps copies of all it is given. The overlay's zones are used by their bytes here, not by their
// columns, so they need no placing for this view.
void CCutPointView::SetExcerpt(const SCutExcerpt& excerpt, const SLaneLayout& lanes, const SPreviewOverlay& overlay,
                               uint32_t nAvgBytesPerSec) {
    m_excerpt = excerpt;
    m_lanes = lanes;
    m_overlay = overlay;
    m_nAvgBytesPerSec = nAvgBytesPerSec;
    update();
}

void CCutPointView::SetPlayCursor(std::optional<uint64_t> qwPos) {
    if (qwPos == m_qwPlayed)
        return;
    m_qwPlayed = qwPos;
    update();
}

void CCutPointView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(kBackground));
    if (m_excerpt.nFrames == 0 || m_lanes.nLanes == 0 || !m_overlay)
        return;
    const int nTextHeight = painter.fontMetrics().height();
    const QRect rcLanes(0, 0, width(), height() - nTextHeight);
    // Kept as a fraction, since a frame may be many pixels wide or much less than one.
    const double dFrameWidth = static_cast<double>(rcLanes.width()) / static_cast<double>(m_excerpt.nFrames);
    auto X = [&](double dFrame) { return dFrame * dFrameWidth; };
    const uint64_t nFrameBytes = std::max<uint64_t>(1, m_lanes.nFrameBytes);

    // The zones the excerpt lies in, as the picture above shows them.
    const uint64_t qwEnd = m_excerpt.qwBegin + m_excerpt.nFrames * nFrameBytes;
    for (const SZoneSpan& z : m_overlay->zones) {
        // The part of the zone inside the excerpt, in bytes; a zone that does not reach into it
        // gives b at or past e and is skipped before the unsigned subtractions below.
        const uint64_t b = std::max(z.qwBegin, m_excerpt.qwBegin), e = std::min(z.qwEnd, qwEnd);
        if (b >= e)
            continue;
        const double x0 = X(static_cast<double>((b - m_excerpt.qwBegin) / nFrameBytes));
        const double x1 = X(static_cast<double>((e - m_excerpt.qwBegin) / nFrameBytes));
        painter.fillRect(QRectF(x0, rcLanes.top(), x1 - x0, rcLanes.height()),
                         QColor::fromRgb(IsBlank(z.eZone) ? kBackground : kSegment));
        painter.setPen(QColor::fromRgb(kNewFile));
        // The line marks a zone that starts within the excerpt. One that began earlier is cut by
        // the view's left edge, where a line would show a boundary that is not there.
        if (b == z.qwBegin && b != m_excerpt.qwBegin)
            painter.drawLine(QPointF(x0, rcLanes.top()), QPointF(x0, rcLanes.bottom()));
    }

    const bool bDots = dFrameWidth >= 4;
    // Above two frames per pixel the sample line gives way to one upright line per column.
    const bool bColumns = m_excerpt.nFrames > 2 * static_cast<size_t>(std::max(1, rcLanes.width()));
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int nLane = 0; nLane < m_lanes.nLanes; ++nLane) {
        const double y0 = rcLanes.top() + rcLanes.height() * nLane / static_cast<double>(m_lanes.nLanes);
        const double dHalf = rcLanes.height() / (2.0 * m_lanes.nLanes) - 1;
        // The middle of the lane: with 100 pixels for two lanes, dHalf is 24 and the centres are
        // at 25 and 75.
        const double dCenter = y0 + dHalf + 1;
        painter.setPen(QColor::fromRgb(kZeroLine));
        painter.drawLine(QPointF(0, dCenter), QPointF(rcLanes.right(), dCenter));
        auto Y = [&](float v) { return dCenter - std::clamp(v, -1.0f, 1.0f) * dHalf; };
        if (bColumns) {
            // More frames than pixels: each column the lowest and highest of
            // its frames, so that a paint costs what the view is wide.
            painter.setPen(QPen(QColor::fromRgb(kNewFile), 1));
            for (int x = 0; x < rcLanes.width(); ++x) {
                // The ranges share their bounds, so every frame falls in exactly one column: 1000
                // frames over 400 pixels give [0, 2), [2, 5) and so on.
                const size_t f0 = m_excerpt.nFrames * static_cast<size_t>(x) / static_cast<size_t>(rcLanes.width());
                const size_t f1 = m_excerpt.nFrames * static_cast<size_t>(x + 1) / static_cast<size_t>(rcLanes.width());
                // Started the wrong way round so that the first sample sets both, and a column
                // without frames would fail the test below. Samples beyond full scale may leave
                // one of them at its start value, which is harmless as Y holds them to the same
                // edge.
                float fMin = 1, fMax = -1;
                for (size_t f = f0; f < f1; ++f) {
                    fMin = std::min(fMin, m_excerpt.At(f, nLane, m_lanes));
                    fMax = std::max(fMax, m_excerpt.At(f, nLane, m_lanes));
                }
                if (fMin <= fMax)
                    painter.drawLine(QPointF(x + 0.5, Y(fMax)), QPointF(x + 0.5, Y(fMin)));
            }
            continue;
        }
        QPolygonF samples;
        // Each sample stands in the middle of its frame's width, where the play cursor is drawn as
        // well.
        for (size_t f = 0; f < m_excerpt.nFrames; ++f)
            samples.append(QPointF(X(f + 0.5), Y(m_excerpt.At(f, nLane, m_lanes))));
        painter.setPen(QPen(QColor::fromRgb(kNewFile), 1));
        painter.drawPolyline(samples);
        if (bDots) {
            painter.setBrush(QColor::fromRgb(kNewFile));
            for (const QPointF& pt : samples)
                painter.drawEllipse(pt, 1.5, 1.5);
            painter.setBrush(Qt::NoBrush);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Checked before the subtraction, which would wrap for a play that has not reached the
    // excerpt. The end is exclusive, as qwEnd is the first byte after the last frame.
    if (m_qwPlayed && *m_qwPlayed >= m_excerpt.qwBegin && *m_qwPlayed < qwEnd) {
        const double x = X(static_cast<double>((*m_qwPlayed - m_excerpt.qwBegin) / nFrameBytes) + 0.5);
        painter.setPen(QPen(QColor::fromRgb(kPlayCursor), 1));
        painter.drawLine(QPointF(x, rcLanes.top()), QPointF(x, rcLanes.bottom()));
    }

    // Where in the source the excerpt lies.
    painter.setPen(QColor::fromRgb(kOldFile));
    const QRect rcText(2, rcLanes.bottom() + 1, width() - 4, nTextHeight);
    painter.drawText(rcText, Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(FormatAudioTime(BytesToMs(m_excerpt.qwBegin, m_nAvgBytesPerSec))));
    painter.drawText(rcText, Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromStdString(FormatAudioTime(BytesToMs(qwEnd, m_nAvgBytesPerSec))));
}
