// SPDX-License-Identifier: MIT
#pragma once
// The progress line: the label with the run's numbers ("1/2 cut_a.wav") and
// the bar for the bytes of the current file. The bar is this widget, the
// template's control IDC_PROGRESS_BAR; the label and the etched frame
// around both are its neighbours in the window, taken over once (Attach).
// A change is painted at once, or within a screen frame of the last paint
// held back for the next one; the bar always paints the bytes as they stand.
// Assistive technology hears the bar as a progress bar (its value the share
// of the file written, as last painted) and the label as its text.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CProgressTarget;
class QFrame;
class QLabel;

class CProgressLine : public QWidget {
    Q_OBJECT
public:
    explicit CProgressLine(QWidget* pParent = nullptr);

    // The label the line writes, the frame around it, and whose bytes the bar
    // shows; none is owned, and the label or the frame may be missing. nowMs
    // is the run's clock, which the line paints by.
    void Attach(QLabel* pLabel, QFrame* pFrame, const CProgressTarget& bytes, std::function<int64_t()> nowMs);
    // Shows nDone of nTotal with the name of the file being cut (no text
    // when nTotal is 0: the run is over, which is painted at once) and the
    // bar for the bytes. The clock is looked at only when what is shown
    // changes, and after pending events painted a change held back.
    void Show(int32_t nDone, int32_t nTotal, const std::string& strName);
    // The window has handled its pending events, which painted whatever
    // change was held back: that paint was the frame's.
    void NoteEventsHandled();
    // A time of an old clock means nothing on a new one.
    void ForgetPaintTime() { m_nPaintedMs.reset(); }

    // The share of the file the bar showed when it was last painted whole,
    // in percent.
    int Percent() const { return m_nPercent; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The label's name follows its text as the text is painted.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    int Fill() const;
    bool SetLabel(int32_t nDone, int32_t nTotal, const std::string& strName);

    QLabel* m_pLabel = nullptr;
    const CProgressTarget* m_pBytes = nullptr;
    std::function<int64_t()> m_nowMs;
    QString m_strLabelName;  // the label's name while it has no text
    // What the label was last given to show.
    int32_t m_nLabelDone = 0;
    int32_t m_nLabelTotal = -1;  // none yet
    std::string m_strLabelFile;
    // The bar's columns as last painted (BarFill; below -1 before the first
    // paint), its share then, and when the line was last painted, by the run
    // or with the pending events the run handled.
    int m_nShown = -2;
    int m_nPercent = 0;
    std::optional<int64_t> m_nPaintedMs;
    // A change of the label or of the bar held back and not yet painted, and
    // whether one was held back since the run last handled pending events.
    bool m_bLabelHeld = false;
    bool m_bBarHeld = false;
    bool m_bHeldForEvents = false;
};
