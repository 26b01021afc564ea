// SPDX-License-Identifier: MIT
#pragma once
// The progress bar's pixels: a white bar when no file is being cut, else blue
// for the share written, one column left unpainted, light yellow for the rest.
// The top row of the bar's rectangle is never painted.

#include <QColor>
#include <QRect>

#include <cstdint>

class QPainter;

inline const QColor kBarDone(0, 0, 255);
inline const QColor kBarToDo(255, 255, 150);
inline const QColor kBarIdle(255, 255, 255);

// The progress line is painted at most this often during a run: once a
// screen frame.
constexpr int64_t kProgressFrameMs = 16;

// What the bar shows, as one number: -1 for the white bar, else the number of
// blue columns (0 to nWidth; a done count past the total fills the bar and no
// more). Two calls with the same result paint the same pixels.
int BarFill(int nWidth, int64_t nBytesDone, int64_t nBytesTotal);

// The share of the file written, 0 to 100, as the bar shows it; 0 for the
// white bar.
int BarPercent(int64_t nBytesDone, int64_t nBytesTotal);

// Paints the bar into rcBar (its top row left alone).
void PaintProgressBar(QPainter& painter, const QRect& rcBar, int64_t nBytesDone, int64_t nBytesTotal);
