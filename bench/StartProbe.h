// SPDX-License-Identifier: MIT
#pragma once
// What bench_start's two children share: the time of their first paint, on
// the clock their parent started them by, and their resident memory once idle.

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

// Seconds on the monotonic clock, which parent and child share.
inline double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The resident set in kB, from /proc.
inline long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string strLine;
    while (std::getline(status, strLine)) {
        if (strLine.rfind("VmRSS:", 0) == 0)
            return std::stol(strLine.substr(6));
    }
    return -1;
}

// Notes when the first top-level window is first painted, lets the program
// sit idle for a while, then prints "<first paint time> <resident kB>
// <width> <height>" (the window's size in pixels) and ends the event loop.
class CStartProbe : public QObject {
public:
    static constexpr int kIdleMs = 1000;

    CStartProbe() { qApp->installEventFilter(this); }

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (m_dPaint == 0 && pEvent->type() == QEvent::Paint && pWatched->isWidgetType() &&
            static_cast<QWidget*>(pWatched)->isWindow()) {
            m_dPaint = MonotonicSeconds();
            m_size = static_cast<QWidget*>(pWatched)->size();
            qApp->removeEventFilter(this);
            QTimer::singleShot(kIdleMs, qApp, [this] {
                std::printf("%.6f %ld %d %d\n", m_dPaint, ResidentKb(), m_size.width(), m_size.height());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    double m_dPaint = 0;
    QSize m_size;
};
