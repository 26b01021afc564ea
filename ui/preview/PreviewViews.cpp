// SPDX-License-Identifier: MIT
#include "ui/preview/PreviewViews.h"

#include "batch/ShortSegment.h"
#include "preview/ColumnScale.h"
#include "ui/preview/WavePictureAccessible.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <iterator>

namespace {

using namespace PreviewColors;

constexpr QRgb kBackground = 0xffffff;
constexpr QRgb kZeroLine = 0xd0d0d0;

bool IsBlank(EPreviewZone eZone) { return eZone == EPreviewZone::HeadBlank || eZone == EPreviewZone::TailBlank; }

// The colour of the source where the overlay puts it: black outside the
// segment, blue where it goes into the new file, grey where a blank
// replaces it by silence.
QColor SourceColor(const std::optional<SPreviewOverlay>& overlay, int nColumn) {
    if (overlay) {
        for (const SZoneSpan& z : overlay->zones) {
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

// A ruler's step: the shortest of these that leaves room for its label.
constexpr uint64_t kRulerStepsMs[] = {1,     2,     5,     10,     20,     50,     100,    200,     500,
                                      1000,  2000,  5000,  10000,  15000,  30000,  60000,  120000,  300000,
                                      600000, 900000, 1800000, 3600000, 7200000, 18000000, 36000000};

// "m:ss" on whole seconds, as the time controls count; the milliseconds too on a finer ruler.
QString RulerLabel(uint64_t nMs, uint64_t nStepMs) {
    if (nStepMs % 1000 != 0)
        return QString::fromStdString(FormatAudioTime(nMs));
    return QStringLiteral("%1:%2").arg(nMs / 60000).arg(nMs / 1000 % 60, 2, 10, QLatin1Char('0'));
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

int CWavePicture::Columns() const { return std::max(1, width()); }

void CWavePicture::Clear() {
    m_summary.reset();
    m_overlay.reset();
    m_nViewFirst = m_nViewEnd = 0;
    m_qwPlayed.reset();
    update();
}

void CWavePicture::SetSummary(std::shared_ptr<const SWaveSummary> summary) {
    m_summary = std::move(summary);
    m_nViewFirst = 0;
    m_nViewEnd = m_summary ? m_summary->Frames() : 0;
    update();
}

void CWavePicture::SetOverlay(std::optional<SPreviewOverlay> overlay) {
    m_overlay = std::move(overlay);
    if (m_overlay)
        PlaceZones(*m_overlay, Scale(), FrameBytes());
    update();
}

CColumnScale CWavePicture::Scale() const { return CColumnScale(m_nViewFirst, m_nViewEnd, Columns()); }

uint64_t CWavePicture::FrameBytes() const {
    return m_summary ? std::max<uint64_t>(1, m_summary->lanes.nFrameBytes) : 1;
}

double CWavePicture::XOfByte(uint64_t qwByte) const { return Scale().XOf(qwByte / FrameBytes()); }

uint64_t CWavePicture::ByteAtX(int x) const { return Scale().FrameAt(x) * FrameBytes(); }

void CWavePicture::SetPlayCursor(std::optional<uint64_t> qwPos) {
    if (qwPos == m_qwPlayed)
        return;
    m_qwPlayed = qwPos;
    update();
}

void CWavePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(kBackground));
    if (!m_summary)
        return;
    const QRect rcLanes(0, 0, width(), height() - kRulerHeight);
    if (m_overlay) {
        const int x0 = m_overlay->zones.front().nBeginColumn, x1 = m_overlay->zones.back().nEndColumn;
        painter.fillRect(QRect(x0, rcLanes.top(), std::max(1, x1 - x0), rcLanes.height()), QColor::fromRgb(kSegment));
    }
    const int nLanes = std::max(1, m_summary->lanes.nLanes);
    for (int nLane = 0; nLane < m_summary->lanes.nLanes; ++nLane) {
        const int y0 = rcLanes.top() + rcLanes.height() * nLane / nLanes;
        const int y1 = rcLanes.top() + rcLanes.height() * (nLane + 1) / nLanes;
        PaintLane(painter, QRect(0, y0, width(), y1 - y0), nLane);
    }
    PaintEnvelope(painter, rcLanes);
    PaintHandles(painter);
    PaintRuler(painter, QRect(0, rcLanes.bottom() + 1, width(), kRulerHeight));
    if (m_qwPlayed) {
        const double x = XOfByte(*m_qwPlayed);
        painter.setPen(QPen(QColor::fromRgb(kPlayCursor), 1));
        painter.drawLine(QPointF(x, rcLanes.top()), QPointF(x, rcLanes.bottom()));
    }
}

void CWavePicture::PaintLane(QPainter& painter, const QRect& rcLane, int nLane) const {
    const double dCenter = rcLane.top() + rcLane.height() / 2.0;
    const double dHalf = rcLane.height() / 2.0 - 1;
    painter.setPen(QColor::fromRgb(kZeroLine));
    painter.drawLine(rcLane.left(), static_cast<int>(dCenter), rcLane.right(), static_cast<int>(dCenter));
    const int nColumns = std::min(m_summary->nColumns, rcLane.width());
    for (int c = 0; c < nColumns; ++c) {
        const SPeak& peak = m_summary->At(nLane, c);
        if (peak.IsEmpty())
            continue;
        const auto yTop = static_cast<int>(dCenter - std::clamp(peak.fMax, -1.0f, 1.0f) * dHalf);
        const auto yBottom = static_cast<int>(dCenter - std::clamp(peak.fMin, -1.0f, 1.0f) * dHalf);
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
    const double yFull = rcLanes.top() + 2.5, ySilent = rcLanes.bottom() - 1.5;
    auto Y = [&](double dGain) { return ySilent + (yFull - ySilent) * dGain; };
    QPainterPath ramp;
    bool bStarted = false;
    for (const SZoneSpan& z : m_overlay->zones) {
        if (z.IsEmpty())
            continue;
        const SGains g = GainsOf(z.eZone);
        const QPointF ptBegin(z.nBeginColumn + 0.5, Y(g.dBegin)), ptEnd(z.nEndColumn + 0.5, Y(g.dEnd));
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

void CWavePicture::PaintRuler(QPainter& painter, const QRect& rcRuler) const {
    painter.setPen(QColor::fromRgb(kOldFile));
    painter.drawLine(rcRuler.left(), rcRuler.top(), rcRuler.right(), rcRuler.top());
    const uint32_t nAvgBytesPerSec = m_summary->fmt.rec.nAvgBytesPerSec;
    const uint64_t nFirstMs = BytesToMs(m_nViewFirst * FrameBytes(), nAvgBytesPerSec);
    const uint64_t nEndMs = BytesToMs(m_nViewEnd * FrameBytes(), nAvgBytesPerSec);
    if (nEndMs <= nFirstMs)
        return;
    // Whole milliseconds, placed where they fall between the frames shown.
    const double dFirstMs = m_nViewFirst == 0 ? 0.0
                                              : static_cast<double>(m_nViewFirst * FrameBytes()) * 1000.0 / nAvgBytesPerSec;
    const double dSpanMs = m_nViewFirst == 0 ? static_cast<double>(nEndMs)
                                             : static_cast<double>(m_nViewEnd * FrameBytes()) * 1000.0 / nAvgBytesPerSec - dFirstMs;
    const double dPixelsPerMs = static_cast<double>(rcRuler.width()) / dSpanMs;
    const int nLabelWidth = painter.fontMetrics().horizontalAdvance(QStringLiteral("00:00.000")) + 8;
    const uint64_t* pStep = std::find_if(std::begin(kRulerStepsMs), std::end(kRulerStepsMs),
                                         [&](uint64_t n) { return static_cast<double>(n) * dPixelsPerMs >= nLabelWidth; });
    const uint64_t nStepMs = pStep == std::end(kRulerStepsMs) ? nEndMs - nFirstMs : *pStep;
    for (uint64_t t = (nFirstMs + nStepMs - 1) / nStepMs * nStepMs; t <= nEndMs; t += nStepMs) {
        const double dX = (static_cast<double>(t) - dFirstMs) * dPixelsPerMs;
        if (dX < 0)
            continue;
        const int x = rcRuler.left() + static_cast<int>(dX);
        painter.drawLine(x, rcRuler.top(), x, rcRuler.top() + 3);
        const QRect rcLabel(x + 2, rcRuler.top() + 2, nLabelWidth, rcRuler.height() - 2);
        if (rcLabel.left() + painter.fontMetrics().horizontalAdvance(RulerLabel(t, nStepMs)) < rcRuler.right())
            painter.drawText(rcLabel, Qt::AlignLeft | Qt::AlignVCenter, RulerLabel(t, nStepMs));
    }
}

// ---------------------------------------------------------------- CCutPointView

CCutPointView::CCutPointView(QWidget* pParent) : QWidget(pParent) {}

void CCutPointView::Clear() {
    m_excerpt = SCutExcerpt();
    m_overlay.reset();
    m_qwPlayed.reset();
    update();
}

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
    const double dFrameWidth = static_cast<double>(rcLanes.width()) / static_cast<double>(m_excerpt.nFrames);
    auto X = [&](double dFrame) { return dFrame * dFrameWidth; };
    const uint64_t nFrameBytes = std::max<uint64_t>(1, m_lanes.nFrameBytes);

    // The zones the excerpt lies in, as the picture above shows them.
    const uint64_t qwEnd = m_excerpt.qwBegin + m_excerpt.nFrames * nFrameBytes;
    for (const SZoneSpan& z : m_overlay->zones) {
        const uint64_t b = std::max(z.qwBegin, m_excerpt.qwBegin), e = std::min(z.qwEnd, qwEnd);
        if (b >= e)
            continue;
        const double x0 = X(static_cast<double>((b - m_excerpt.qwBegin) / nFrameBytes));
        const double x1 = X(static_cast<double>((e - m_excerpt.qwBegin) / nFrameBytes));
        painter.fillRect(QRectF(x0, rcLanes.top(), x1 - x0, rcLanes.height()),
                         QColor::fromRgb(IsBlank(z.eZone) ? kBackground : kSegment));
        painter.setPen(QColor::fromRgb(kNewFile));
        if (b == z.qwBegin && b != m_excerpt.qwBegin)
            painter.drawLine(QPointF(x0, rcLanes.top()), QPointF(x0, rcLanes.bottom()));
    }

    const bool bDots = dFrameWidth >= 4;
    const bool bColumns = m_excerpt.nFrames > 2 * static_cast<size_t>(std::max(1, rcLanes.width()));
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int nLane = 0; nLane < m_lanes.nLanes; ++nLane) {
        const double y0 = rcLanes.top() + rcLanes.height() * nLane / static_cast<double>(m_lanes.nLanes);
        const double dHalf = rcLanes.height() / (2.0 * m_lanes.nLanes) - 1;
        const double dCenter = y0 + dHalf + 1;
        painter.setPen(QColor::fromRgb(kZeroLine));
        painter.drawLine(QPointF(0, dCenter), QPointF(rcLanes.right(), dCenter));
        auto Y = [&](float v) { return dCenter - std::clamp(v, -1.0f, 1.0f) * dHalf; };
        if (bColumns) {
            // More frames than pixels: each column the lowest and highest of
            // its frames, so that a paint costs what the view is wide.
            painter.setPen(QPen(QColor::fromRgb(kNewFile), 1));
            for (int x = 0; x < rcLanes.width(); ++x) {
                const size_t f0 = m_excerpt.nFrames * static_cast<size_t>(x) / static_cast<size_t>(rcLanes.width());
                const size_t f1 = m_excerpt.nFrames * static_cast<size_t>(x + 1) / static_cast<size_t>(rcLanes.width());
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
