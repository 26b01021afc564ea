// SPDX-License-Identifier: MIT
#pragma once
// The resources of res/ as the window takes them: texts of the string table,
// and the pictures compiled into the program, icons and bitmaps by number. A
// picture that is missing gives a null icon or pixmap.

#include <QIcon>
#include <QPixmap>
#include <QString>

// The text of string nId (LoadResString), for a widget.
QString LoadStringResource(int nId);
QIcon LoadIconResource(int nId);
QPixmap LoadBitmapResource(int nId);
