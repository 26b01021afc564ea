// SPDX-License-Identifier: MIT
#pragma once
// The progress line's bar as assistive technology sees it. The window paints
// the bar itself over the template's hidden rectangle; that rectangle stands
// for it as a progress bar whose value is the share of the current file
// written, in percent (0 between files). The label beside it is heard as
// its text ("1/2 cut_a.wav").

class QLabel;
class QWidget;

// Makes pBar (the template's rectangle) the bar's stand-in.
void MakeProgressBarAccessible(QWidget& pBar);

// The bar shows nPercent now; told to assistive technology when it changed.
void SetProgressBarValue(QWidget& pBar, int nPercent);

// The label's name follows its text as the text is painted, no more often,
// as the bar's value does, and each change is told to assistive technology;
// with no text it keeps the name it has now.
void MakeProgressLabelAccessible(QLabel& label);
