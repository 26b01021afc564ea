// SPDX-License-Identifier: MIT
#include "ui/widgets/ProgressBar.h"

#include <QPainter>

// Turns byte counts into the bar's columns, pixels and percentage. PaintProgressBar takes its blue
// width from BarFill, while BarPercent works from the bytes alone, in whole numbers.
int BarFill(int nWidth, int64_t nBytesDone, int64_t nBytesTotal) {
    if (nBytesTotal == 0)
        return -1;
    if (nWidth <= 0 || nBytesDone <= 0 || nBytesTotal < 0)
        return 0;
    // In floating point: the product of width and bytes passes 32 bits.
    double dFill = static_cast<double>(nWidth) * static_cast<double>(nBytesDone) / static_cast<double>(nBytesTotal);
    return dFill >= nWidth ? nWidth : static_cast<int>(dFill);
}

void PaintProgressBar(QPainter& painter, const QRect& rcBar, int64_t nBytesDone, int64_t nBytesTotal) {
    QRect rc(rcBar.left(), rcBar.top() + 1, rcBar.width(), rcBar.height() - 1);
    if (rc.isEmpty())
        return;
    int nFill = BarFill(rc.width(), nBytesDone, nBytesTotal);
    if (nFill < 0) {
        painter.fillRect(rc, kBarIdle);
        return;
    }
    if (nFill > 0)
        painter.fillRect(QRect(rc.left(), rc.top(), nFill, rc.height()), kBarDone);
    // The column at left + fill shows what lies beneath the bar.
    int nRest = rc.width() - nFill - 1;
    // At width 100, a fill of 99 leaves 0 columns and a fill of 100 leaves -1, so neither paints a
    // rest.
    if (nRest > 0)
        painter.fillRect(QRect(rc.left() + nFill + 1, rc.top(), nRest, rc.height()), kBarToDo);
}

int BarPercent(int64_t nBytesDone, int64_t nBytesTotal) {
    if (nBytesTotal <= 0 || nBytesDone <= 0)
        return 0;
    if (nBytesDone >= nBytesTotal)
        return 100;
    // Rounds down: 999 of 1000 bytes gives 99, so 100 appears only when the count reaches the
    // total.
    return static_cast<int>(nBytesDone * 100 / nBytesTotal);
}
