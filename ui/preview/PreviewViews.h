// SPDX-License-Identifier: MIT
#pragma once
// The preview's two kinds of picture: the whole source with the cut's
// segment and zones over it and a time ruler below, and one end of the
// segment magnified, sample by sample. Both only draw what the core worked
// out (preview/); they read nothing.

#include "preview/CutPoints.h"
#include "preview/PreviewOverlay.h"
#include "preview/WaveSummary.h"

#include <QWidget>

#include <memory>
#include <optional>

// The colours of the guide picture: black for the old file, blue for the new one.
namespace PreviewColors {
inline constexpr QRgb kOldFile = 0x000000;
inline constexpr QRgb kNewFile = 0x0000ff;
inline constexpr QRgb kSegment = 0xe6e6ff;  // behind the new file's part of the picture
inline constexpr QRgb kSilenced = 0xa0a0a0;  // source that the blanks replace by silence
}  // namespace PreviewColors

class CWavePicture : public QWidget {
    Q_OBJECT
public:
    explicit CWavePicture(QWidget* pParent = nullptr);

    // The columns a summary for this picture holds: one per pixel.
    int Columns() const;
    // Nothing to show: no summary and no overlay.
    void Clear();
    void SetSummary(std::shared_ptr<const SWaveSummary> summary);
    void SetOverlay(std::optional<SPreviewOverlay> overlay);
    const std::optional<SPreviewOverlay>& Overlay() const { return m_overlay; }

    static constexpr int kRulerHeight = 16;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintLane(QPainter& painter, const QRect& rcLane, int nLane) const;
    void PaintEnvelope(QPainter& painter, const QRect& rcLanes) const;
    void PaintRuler(QPainter& painter, const QRect& rcRuler) const;

    std::shared_ptr<const SWaveSummary> m_summary;
    std::optional<SPreviewOverlay> m_overlay;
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SCutExcerpt m_excerpt;
    SLaneLayout m_lanes;
    std::optional<SPreviewOverlay> m_overlay;
    uint32_t m_nAvgBytesPerSec = 0;
};
