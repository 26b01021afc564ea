// SPDX-License-Identifier: MIT
#pragma once
// The pictures of res/, compiled into the program: icons and bitmaps by
// number. A picture that is missing gives a null icon or pixmap.

#include <QIcon>
#include <QPixmap>

QIcon LoadIconResource(int nId);
QPixmap LoadBitmapResource(int nId);
