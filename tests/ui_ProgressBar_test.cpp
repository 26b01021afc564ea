// SPDX-License-Identifier: MIT
#include "ui/widgets/ProgressBar.h"

#include "QtPrint.h"
#include "ui/testing/UiApp.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
const QColor kGround(10, 20, 30);  // what lies beneath the bar

// The bar of 109 x 6 pixels painted at (20, 10) on an image of the ground.
QImage PaintBar(int64_t nDone, int64_t nTotal, int nWidth = 109) {
    QImage img(nWidth + 40, 30, QImage::Format_RGB32);
    img.fill(kGround);
    QPainter painter(&img);
    PaintProgressBar(painter, QRect(20, 10, nWidth, 6), nDone, nTotal);
    return img;
}

// Column x of the bar's painted rows, all the same colour, or an invalid colour.
QColor ColumnColour(const QImage& img, int x) {
    QColor c = img.pixelColor(x, 11);
    for (int y = 12; y < 16; ++y) {
        if (img.pixelColor(x, y) != c)
            return QColor();
    }
    return c;
}

// The colours along the bar, as runs: {colour, columns}.
std::vector<std::pair<QColor, int>> Runs(const QImage& img, int nWidth = 109) {
    std::vector<std::pair<QColor, int>> runs;
    for (int x = 20; x < 20 + nWidth; ++x) {
        QColor c = ColumnColour(img, x);
        if (!runs.empty() && runs.back().first == c)
            ++runs.back().second;
        else
            runs.push_back({c, 1});
    }
    return runs;
}

// Nothing outside the bar's painted rows changed.
void ExpectOnlyBarPainted(const QImage& img, int nWidth = 109) {
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            bool bInBar = x >= 20 && x < 20 + nWidth && y >= 11 && y < 16;
            if (!bInBar) {
                ASSERT_EQ(img.pixelColor(x, y), kGround) << x << "," << y;
            }
        }
    }
}

struct SBarCase {
    const char* pszName;
    int64_t nDone;
    int64_t nTotal;
    std::vector<std::pair<QColor, int>> runs;
};
}  // namespace

TEST(ProgressBar, PixelsForEachState) {
    UiApp();
    const int64_t kBig = int64_t(3) << 32;  // width x bytes passes 32 bits
    const SBarCase cases[] = {
        {"no file", 0, 0, {{kBarIdle, 109}}},
        {"no file, stale done", 500, 0, {{kBarIdle, 109}}},
        {"nothing done", 0, 1000, {{kGround, 1}, {kBarToDo, 108}}},
        {"half", 500, 1000, {{kBarDone, 54}, {kGround, 1}, {kBarToDo, 54}}},
        {"half of a large file", kBig / 2, kBig, {{kBarDone, 54}, {kGround, 1}, {kBarToDo, 54}}},
        {"one column short", 1079, 1090, {{kBarDone, 107}, {kGround, 1}, {kBarToDo, 1}}},
        {"last column", 1089, 1090, {{kBarDone, 108}, {kGround, 1}}},
        {"all done", 1000, 1000, {{kBarDone, 109}}},
        {"done past the total", 5000, 1000, {{kBarDone, 109}}},
    };
    for (const SBarCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        QImage img = PaintBar(c.nDone, c.nTotal);
        EXPECT_EQ(Runs(img), c.runs);
        // The top row of the bar's rectangle is never painted; nor is anything
        // outside the bar, however far done runs past the total.
        ExpectOnlyBarPainted(img);
    }
}
