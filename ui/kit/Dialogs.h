// SPDX-License-Identifier: MIT
#pragma once
// The program's dialog templates as data: for every dialog its number, its
// size in dialog units, its font, caption and style, and its controls in
// template order (which is also their tab order). The window code turns a
// template into widgets; nothing here knows of any toolkit.

#include <cstddef>
#include <cstdint>

#include "res/ResourceIds.h"
#include "res/Strings.h"

enum class ECtlKind {
    PushButton,
    DefPushButton,  // the button Enter presses wherever the focus is
    CheckBox,       // automatic: a click toggles it
    GroupBox,
    ListBox,
    Edit,
    Text,     // static text
    Frame,    // static frame or rectangle without text
    Bitmap,   // picture static showing the bitmap nImageId
    Icon,     // icon static showing the icon nImageId
    UpDown,   // up-down control without a buddy
    Progress, // progress bar that paints the share of a file written
};

// Style flags of a dialog.
enum EDlgStyle : uint32_t {
    DLG_VISIBLE = 1u << 0,
    DLG_CAPTION = 1u << 1,
    DLG_SYSMENU = 1u << 2,
    DLG_MINIMIZEBOX = 1u << 3,
    DLG_MODALFRAME = 1u << 4,  // fixed size: no sizing border, no maximize
    DLG_APPWINDOW = 1u << 5,   // a taskbar entry of its own
};

// Style flags of a control.
enum ECtlStyle : uint32_t {
    CTL_TABSTOP = 1u << 0,
    CTL_HIDDEN = 1u << 1,  // created without the visible style
    CTL_BORDER = 1u << 2,
    CTL_VSCROLL = 1u << 3,
    CTL_HSCROLL = 1u << 4,
    TXT_LEFT = 1u << 5,
    TXT_CENTER = 1u << 6,
    TXT_RIGHT = 1u << 7,
    TXT_SUNKEN = 1u << 8,
    TXT_NOPREFIX = 1u << 9,     // '&' is shown, not taken as a mnemonic
    FRM_WHITE = 1u << 10,
    FRM_ETCHED = 1u << 11,
    LB_NOTIFY = 1u << 12,
    LB_NOINTEGRALHEIGHT = 1u << 13,
    ED_AUTOHSCROLL = 1u << 14,
    ED_AUTOVSCROLL = 1u << 15,
    ED_MULTILINE = 1u << 16,
    UD_ARROWKEYS = 1u << 17,
    IMG_OWNSIZE = 1u << 18,  // the picture keeps its own size
};

// What assistive technology reads for a control whose template gives it no
// words of its own, or a picture that needs its words said.
struct SAccessibleName {
    int nDialogId;
    int nCtlId;
    int nNameId;
};

// The name for the control nCtlId of the dialog nDialogId; IDS_NONE when it
// has none of its own here.
int FindAccessibleName(int nDialogId, int nCtlId);

struct SDlgControl {
    int nId;  // IDC_NONE for statics nobody addresses
    ECtlKind eKind;
    int nTextId;       // its words in the string table; IDS_NONE for none
    int x, y, cx, cy;  // dialog units
    uint32_t nStyle;   // ECtlStyle flags
    int nImageId = 0;  // the picture of a bitmap or icon static
};

struct SDlgTemplate {
    int nId;
    int cx, cy;  // dialog units
    const char* pszFontFace;
    int nPointSize;
    int nCaptionId;  // in the string table
    uint32_t nStyle;  // EDlgStyle flags
    const SDlgControl* pControls;
    size_t nControls;
};

// The template of dialog nId, or nullptr for a number the program lacks.
const SDlgTemplate* FindDialogTemplate(int nId);

// The control nCtlId of a template, or nullptr.
const SDlgControl* FindTemplateControl(const SDlgTemplate& dlg, int nCtlId);
