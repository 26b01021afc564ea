// SPDX-License-Identifier: MIT
#include "preview/PreviewOverlay.h"

#include <algorithm>

// Turns cut times into five zones placed on the picture. MakePreviewOverlay makes the clip plan,
// lists the zones as byte ranges that share their boundaries, and limits them to the plan's end;
// PlaceZones then works out the columns. It leaves the byte ranges as they are, so it can run
// again for another scale without a new plan.
SPreviewOverlay MakePreviewOverlay(const SWaveSummary& summary, const SCutTimes& times) {
    SPreviewOverlay overlay;
    const SClipPlan& p = overlay.plan = MakeClipPlan(times, summary.fmt.rec);
    overlay.extent = {summary.nAudioBytes, p.dwStart, p.qwEnd, summary.fmt.rec.nAvgBytesPerSec};

    const struct {
        EPreviewZone eZone;
        uint64_t qwBegin, qwEnd;
    } zones[] = {
        {EPreviewZone::HeadBlank, p.dwStart, p.dwHeadEnd},    {EPreviewZone::FadeIn, p.dwHeadEnd, p.dwFadeInEnd},
        {EPreviewZone::Middle, p.dwFadeInEnd, p.dwSustainEnd}, {EPreviewZone::FadeOut, p.dwSustainEnd, p.dwFadeOutEnd},
        {EPreviewZone::TailBlank, p.dwFadeOutEnd, p.dwTailEnd},
    };
    for (size_t i = 0; i < overlay.zones.size(); ++i) {
        SZoneSpan& span = overlay.zones[i];
        span.eZone = zones[i].eZone;
        // With qwEnd at 1000, a zone 900 to 1200 becomes 900 to 1000, and one from 1100 on becomes
        // empty.
        span.qwBegin = std::min(zones[i].qwBegin, p.qwEnd);
        span.qwEnd = std::min(zones[i].qwEnd, p.qwEnd);
    }
    PlaceZones(overlay, CColumnScale(summary.Frames(), summary.nColumns), summary.lanes.nFrameBytes);
    return overlay;
}

void PlaceZones(SPreviewOverlay& overlay, const CColumnScale& scale, uint64_t nFrameBytes) {
    nFrameBytes = std::max<uint64_t>(1, nFrameBytes);
    for (SZoneSpan& span : overlay.zones) {
        span.nBeginColumn = scale.ColumnOf(span.qwBegin / nFrameBytes);
        span.nEndColumn = scale.ColumnOf(span.qwEnd / nFrameBytes);
    }
}
