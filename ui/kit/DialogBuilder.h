// SPDX-License-Identifier: MIT
#pragma once
// Turns a dialog template (Dialogs.h) into widgets: the window's font, caption,
// frame and fixed size, and every control in its place, measured in dialog
// units of the template's font. Each widget carries its control number, so
// code and tests find it as GetDlgItem(IDC_START).

#include <QFont>
#include <QRect>

#include "ui/kit/Dialogs.h"

class QWidget;

// Pixels per dialog unit, from the font: four horizontal units to the average
// character width, eight vertical units to the character height.
struct SDialogBaseUnits {
    int cxChar = 0;  // average character width in pixels
    int cyChar = 0;  // character height in pixels
};

// The face a template's font name stands for on this system, at its size.
QFont DialogFont(const char* pszFace, int nPointSize);
SDialogBaseUnits DialogBaseUnits(const QFont& font);
// The font of the program's own message boxes and of the windows that set
// none: the main window's (its template's).
void UseProgramFont(const SDlgTemplate& mainTemplate);
// Draws pControl's text unhinted where strSample, a text it shows, holds
// characters its font lacks: those come from another font, which automatic
// hinting would first measure on about a hundred reference glyphs of their
// script (for a Japanese font, 2 MB of it read at start for four glyphs).
void DrawBorrowedGlyphsUnhinted(QWidget* pControl, const QString& strSample);
QRect DialogUnitsToPixels(const SDialogBaseUnits& units, int x, int y, int cx, int cy);

// Builds the controls of dlgTemplate as children of pDialog and sizes, titles
// and frames pDialog after it. Controls with a tab stop take the focus by Tab
// in template order; the others never do.
void BuildDialog(QWidget* pDialog, const SDlgTemplate& dlgTemplate);

// The control numbered nId, or nullptr. Of several statics without a number
// (IDC_NONE) the first is found.
QWidget* GetDlgItem(const QWidget* pDialog, int nId);
int GetDlgCtrlID(const QWidget* pControl);
// The template entry a control was built from, or nullptr.
const SDlgControl* TemplateControlOf(const QWidget* pControl);

template <class T>
T* GetDlgItemAs(const QWidget* pDialog, int nId) {
    return qobject_cast<T*>(GetDlgItem(pDialog, nId));
}

// The template rectangle of a control, in pixels of the dialog's client area.
QRect ControlRectPixels(const QWidget* pDialog, const SDlgControl& control);
// The base units a built dialog was laid out with.
SDialogBaseUnits BuiltDialogBaseUnits(const QWidget* pDialog);
