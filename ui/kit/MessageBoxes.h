// SPDX-License-Identifier: MIT
#pragma once
// The window's message boxes in the two styles the batch run uses: plain (OK,
// no icon) and question (Yes and No, the question icon, Yes the default).
// Each is modal to the window that owns it.

#include "batch/BatchHost.h"

#include <QMessageBox>

#include <memory>

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* pOwner, const QString& strText, const QString& strCaption,
                                            EMsgStyle eStyle);

// The names a box lists: the first nShown, each on a line of its own after a
// line break, and "…" on one more line when others follow.
QString NameLines(const QStringList& names, qsizetype nShown);

// A box no wider than its short text leaves the window manager too little
// room for the caption beside the title bar's buttons; this widens it. Call
// it once the box's icon and texts are set: they lay the box out anew.
void MakeRoomForCaption(QMessageBox& box);

// The run's answer for the button pressed: Yes is Yes, anything else on a
// question is No, anything on a plain box is OK.
EMsgButton RunAnswer(EMsgStyle eStyle, QMessageBox::StandardButton eButton);
