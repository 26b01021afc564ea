// SPDX-License-Identifier: MIT
#include "ui/kit/Dialogs.h"

#include <iterator>

namespace {

// Holds the program's dialogs as constant tables: a template gives a window's size, font, caption
// and styles, and points to an array with one row per control. FindDialogTemplate finds a template
// by number, BuildDialog then makes one widget per row, and for each row it asks
// FindAccessibleName for a name. Row order counts, since Tab visits the tab stops in the order of
// their rows. Built widgets keep the address of their row, which TemplateControlOf reads back, so
// the tables must stay in static storage and never be copied into something shorter-lived.
constexpr uint32_t kButton = CTL_TABSTOP;
// Without ED_MULTILINE, MakeEdit returns a one-line QLineEdit; adding that flag would change the
// widget's class, and a GetDlgItemAs<QLineEdit> on it would then give nullptr.
constexpr uint32_t kEdit = CTL_TABSTOP | CTL_BORDER | ED_AUTOHSCROLL;
// Right alignment sets the unit against the up-down control that follows it: a label at x 23, 14
// wide, ends at 37 and its arrows begin at 38. It also makes CFitter try to widen the label to the
// left first, so that the arrows stay where they are if that side is free.
constexpr uint32_t kUnit = TXT_RIGHT;
// MakeText draws TXT_SUNKEN as a sunken panel and centres its text vertically, where other texts
// start at the top. A centred text that needs more room grows on both sides before it pushes its
// neighbours.
constexpr uint32_t kValue = TXT_CENTER | TXT_SUNKEN;
// With no CTL_TABSTOP, SetFocusByTab takes Qt::TabFocus away from the control and leaves the rest
// of its focus policy as it was.
constexpr uint32_t kSpin = UD_ARROWKEYS;
// The first up-down control of each time group takes the focus by Tab; the
// left and right arrows move on to the group's other units.
constexpr uint32_t kFirstSpin = UD_ARROWKEYS | CTL_TABSTOP;

// The main window. The time groups follow the list: each group box, then per
// unit its label and its up-down control, then the group's value text.
const SDlgControl kMainControls[] = {
    {IDC_ADD_FILES, ECtlKind::PushButton, IDS_ADD_FILES, 4, 4, 64, 14, kButton},
    {IDC_REMOVE, ECtlKind::PushButton, IDS_REMOVE, 72, 4, 36, 14, kButton},
    {IDC_CLEAR, ECtlKind::PushButton, IDS_CLEAR, 112, 4, 36, 14, kButton},
    {IDC_GUIDE, ECtlKind::PushButton, IDS_GUIDE, 167, 4, 36, 14, kButton},
    {IDC_README, ECtlKind::PushButton, IDS_README, 207, 4, 36, 14, kButton},
    {IDC_SOURCE_LIST, ECtlKind::ListBox, IDS_NONE, 4, 21, 239, 85,
     CTL_TABSTOP | CTL_BORDER | CTL_VSCROLL | LB_NOTIFY | LB_NOINTEGRALHEIGHT},

    {IDC_NONE, ECtlKind::GroupBox, IDS_FROM_GROUP, 4, 108, 118, 44, 0},
    {IDC_NONE, ECtlKind::Text, IDS_MIN_UNIT, 23, 119, 14, 12, kUnit},
    {IDC_FROM_MIN, ECtlKind::UpDown, IDS_NONE, 38, 119, 9, 12, kFirstSpin},
    {IDC_NONE, ECtlKind::Text, IDS_SEC_UNIT, 52, 119, 14, 12, kUnit},
    {IDC_FROM_SEC, ECtlKind::UpDown, IDS_NONE, 68, 119, 9, 12, kSpin},
    {IDC_NONE, ECtlKind::Text, IDS_MS_UNIT, 81, 119, 14, 12, kUnit},
    {IDC_FROM_MS, ECtlKind::UpDown, IDS_NONE, 97, 119, 9, 12, kSpin},
    {IDC_FROM_TEXT, ECtlKind::Text, IDS_NONE, 13, 135, 100, 12, kValue},

    {IDC_NONE, ECtlKind::GroupBox, IDS_LENGTH_GROUP, 124, 108, 118, 44, 0},
    {IDC_NONE, ECtlKind::Text, IDS_MIN_UNIT, 143, 119, 14, 12, kUnit},
    {IDC_LENGTH_MIN, ECtlKind::UpDown, IDS_NONE, 158, 119, 9, 12, kFirstSpin},
    {IDC_NONE, ECtlKind::Text, IDS_SEC_UNIT, 172, 119, 14, 12, kUnit},
    {IDC_LENGTH_SEC, ECtlKind::UpDown, IDS_NONE, 188, 119, 9, 12, kSpin},
    {IDC_NONE, ECtlKind::Text, IDS_MS_UNIT, 202, 119, 14, 12, kUnit},
    {IDC_LENGTH_MS, ECtlKind::UpDown, IDS_NONE, 218, 119, 9, 12, kSpin},
    {IDC_LENGTH_TEXT, ECtlKind::Text, IDS_NONE, 133, 135, 100, 12, kValue},

    {IDC_NONE, ECtlKind::GroupBox, IDS_HEAD_BLANK_GROUP, 4, 157, 58, 44, 0},
    {IDC_NONE, ECtlKind::Text, IDS_SEC_UNIT, 9, 167, 14, 12, kUnit},
    {IDC_HEAD_BLANK_SEC, ECtlKind::UpDown, IDS_NONE, 25, 167, 9, 12, kFirstSpin},
    {IDC_NONE, ECtlKind::Text, IDS_MS_UNIT, 36, 167, 11, 12, kUnit},
    {IDC_HEAD_BLANK_MS, ECtlKind::UpDown, IDS_NONE, 48, 167, 9, 12, kSpin},
    {IDC_HEAD_BLANK_TEXT, ECtlKind::Text, IDS_NONE, 8, 183, 52, 12, kValue},

    {IDC_NONE, ECtlKind::GroupBox, IDS_FADE_IN_GROUP, 64, 157, 58, 44, 0},
    {IDC_NONE, ECtlKind::Text, IDS_SEC_UNIT, 69, 167, 14, 12, kUnit},
    {IDC_FADE_IN_SEC, ECtlKind::UpDown, IDS_NONE, 85, 167, 9, 12, kFirstSpin},
    {IDC_NONE, ECtlKind::Text, IDS_MS_UNIT, 96, 167, 11, 12, kUnit},
    {IDC_FADE_IN_MS, ECtlKind::UpDown, IDS_NONE, 108, 167, 9, 12, kSpin},
    {IDC_FADE_IN_TEXT, ECtlKind::Text, IDS_NONE, 68, 183, 52, 12, kValue},

    {IDC_NONE, ECtlKind::GroupBox, IDS_FADE_OUT_GROUP, 124, 157, 58, 44, 0},
    {IDC_NONE, ECtlKind::Text, IDS_SEC_UNIT, 129, 167, 14, 12, kUnit},
    {IDC_FADE_OUT_SEC, ECtlKind::UpDown, IDS_NONE, 145, 167, 9, 12, kFirstSpin},
    {IDC_NONE, ECtlKind::Text, IDS_MS_UNIT, 156, 167, 11, 12, kUnit},
    {IDC_FADE_OUT_MS, ECtlKind::UpDown, IDS_NONE, 168, 167, 9, 12, kSpin},
    {IDC_FADE_OUT_TEXT, ECtlKind::Text, IDS_NONE, 128, 183, 52, 12, kValue},

    {IDC_NONE, ECtlKind::GroupBox, IDS_TAIL_BLANK_GROUP, 184, 157, 58, 44, 0},
    {IDC_NONE, ECtlKind::Text, IDS_SEC_UNIT, 189, 167, 14, 12, kUnit},
    {IDC_TAIL_BLANK_SEC, ECtlKind::UpDown, IDS_NONE, 205, 167, 9, 12, kFirstSpin},
    {IDC_NONE, ECtlKind::Text, IDS_MS_UNIT, 216, 167, 11, 12, kUnit},
    {IDC_TAIL_BLANK_MS, ECtlKind::UpDown, IDS_NONE, 228, 167, 9, 12, kSpin},
    {IDC_TAIL_BLANK_TEXT, ECtlKind::Text, IDS_NONE, 188, 183, 52, 12, kValue},

    {IDC_PREFIX, ECtlKind::Edit, IDS_NONE, 13, 214, 23, 12, kEdit},
    {IDC_SUFFIX, ECtlKind::Edit, IDS_NONE, 94, 214, 25, 12, kEdit},
    {IDC_REPLACE, ECtlKind::CheckBox, IDS_REPLACE, 13, 231, 78, 8, CTL_TABSTOP},
    {IDC_START, ECtlKind::PushButton, IDS_START, 160, 207, 41, 36, kButton},
    {IDC_INITIALIZE, ECtlKind::PushButton, IDS_INITIALIZE, 207, 208, 36, 13, kButton},
    {IDC_EXIT, ECtlKind::PushButton, IDS_EXIT, 207, 226, 36, 17, kButton},
    {IDC_NONE, ECtlKind::GroupBox, IDS_NEW_NAME_GROUP, 4, 203, 152, 40, 0},
    {IDC_NONE, ECtlKind::Text, IDS_OLD_NAME_BETWEEN, 36, 214, 58, 12, TXT_CENTER},
    {IDC_NONE, ECtlKind::Text, IDS_WAV_AFTER, 123, 214, 22, 12, TXT_LEFT},
    {IDC_PROGRESS_LABEL, ECtlKind::Text, IDS_PROGRESS_SAMPLE, 6, 248, 119, 9, TXT_LEFT},
    {IDC_PROGRESS_BAR, ECtlKind::Progress, IDS_NONE, 128, 250, 109, 6, 0},
    {IDC_PROGRESS_FRAME, ECtlKind::Frame, IDS_NONE, 4, 247, 239, 12, FRM_ETCHED},
};

// With IMG_OWNSIZE, PlaceControl uses only the rectangle's corner and gives the label the size of
// its bitmap; the 223 by 161 units count only when the bitmap is null.
const SDlgControl kGuideControls[] = {
    {IDC_OK, ECtlKind::DefPushButton, IDS_OK, 93, 154, 50, 14, kButton},
    {IDC_GUIDE_PICTURE, ECtlKind::Bitmap, IDS_NONE, 7, 7, 223, 161, IMG_OWNSIZE, IDB_GUIDE},
};

// ED_MULTILINE makes this a QPlainTextEdit without line wrap. CTL_VSCROLL keeps its vertical bar
// shown at all times, and the absence of CTL_HSCROLL keeps the horizontal one off, so long lines
// scroll only with the cursor. The OK row comes first and is therefore the first tab stop.
const SDlgControl kReadmeControls[] = {
    {IDC_OK, ECtlKind::DefPushButton, IDS_OK, 189, 224, 65, 14, kButton},
    {IDC_README_TEXT, ECtlKind::Edit, IDS_NONE, 3, 3, 284, 213,
     CTL_TABSTOP | CTL_BORDER | CTL_VSCROLL | ED_MULTILINE | ED_AUTOVSCROLL | ED_AUTOHSCROLL},
};

// An icon takes the size of its pixmap, asked for at 32 by 32, and not the 21 by 20 units given
// here. The mail and web texts are right-aligned to one edge, 48 + 150 = 7 + 191 = 198, so a
// change to either x or width must keep that sum.
const SDlgControl kAboutControls[] = {
    {IDC_OK, ECtlKind::DefPushButton, IDS_OK, 168, 60, 50, 14, kButton},
    {IDC_NONE, ECtlKind::Icon, IDS_NONE, 7, 13, 21, 20, 0, IDR_MAINICON},
    {IDC_NONE, ECtlKind::Text, IDS_ABOUT_VERSION, 42, 7, 128, 8, TXT_LEFT | TXT_NOPREFIX},
    {IDC_NONE, ECtlKind::Text, IDS_ABOUT_FREEWARE, 184, 7, 34, 8, TXT_CENTER},
    {IDC_NONE, ECtlKind::Text, IDS_ABOUT_COPYRIGHT, 40, 25, 178, 8, TXT_LEFT},
    {IDC_NONE, ECtlKind::Text, IDS_ABOUT_MAIL, 48, 37, 150, 8, TXT_RIGHT},
    {IDC_NONE, ECtlKind::Text, IDS_ABOUT_WEB, 7, 47, 191, 8, TXT_RIGHT},
};

// The picture and the two ends are frames that the window fills with its drawings.
const SDlgControl kPreviewControls[] = {
    {IDC_PREVIEW_INFO, ECtlKind::Text, IDS_NONE, 4, 4, 392, 9, TXT_LEFT | TXT_NOPREFIX},
    {IDC_PREVIEW_PICTURE, ECtlKind::Frame, IDS_NONE, 4, 15, 392, 134, FRM_ETCHED},
    {IDC_PREVIEW_NOTE, ECtlKind::Text, IDS_NONE, 4, 152, 330, 9, TXT_LEFT | TXT_NOPREFIX},
    {IDC_PREVIEW_BUSY, ECtlKind::Frame, IDS_NONE, 340, 152, 56, 8, 0},
    {IDC_NONE, ECtlKind::Text, IDS_PREVIEW_FIRST_END, 4, 164, 194, 9, TXT_LEFT},
    {IDC_NONE, ECtlKind::Text, IDS_PREVIEW_LAST_END, 202, 164, 194, 9, TXT_LEFT},
    {IDC_PREVIEW_HEAD, ECtlKind::Frame, IDS_NONE, 4, 174, 194, 82, FRM_ETCHED},
    {IDC_PREVIEW_TAIL, ECtlKind::Frame, IDS_NONE, 202, 174, 194, 82, FRM_ETCHED},
    {IDC_PREVIEW_PLAY, ECtlKind::PushButton, IDS_PREVIEW_PLAY, 4, 260, 50, 14, kButton},
    {IDC_PREVIEW_PLAYED, ECtlKind::Text, IDS_NONE, 60, 263, 200, 9, TXT_LEFT | TXT_NOPREFIX},
};

// The time controls are named by the main window's time panel, from its
// groups and units.
const SAccessibleName kAccessibleNames[] = {
    {IDD_MAIN, IDC_SOURCE_LIST, IDS_ACC_SOURCE_LIST},
    {IDD_MAIN, IDC_PREFIX, IDS_ACC_PREFIX},
    {IDD_MAIN, IDC_SUFFIX, IDS_ACC_SUFFIX},
    {IDD_MAIN, IDC_PROGRESS_LABEL, IDS_ACC_PROGRESS_LABEL},
    {IDD_MAIN, IDC_PROGRESS_BAR, IDS_ACC_PROGRESS_BAR},
    {IDD_MAIN, IDC_PROGRESS_FRAME, IDS_ACC_PROGRESS_FRAME},
    {IDD_GUIDE, IDC_GUIDE_PICTURE, IDS_ACC_GUIDE_PICTURE},
    {IDD_README, IDC_README_TEXT, IDS_ACC_README_TEXT},
    {IDD_PREVIEW, IDC_PREVIEW_PICTURE, IDS_ACC_PREVIEW_PICTURE},
    {IDD_PREVIEW, IDC_PREVIEW_BUSY, IDS_ACC_PREVIEW_BUSY},
    {IDD_PREVIEW, IDC_PREVIEW_HEAD, IDS_ACC_PREVIEW_HEAD},
    {IDD_PREVIEW, IDC_PREVIEW_TAIL, IDS_ACC_PREVIEW_TAIL},
};

// The caption and system menu flags give a title bar with a close button, and a template that
// wants a minimize button adds DLG_MINIMIZEBOX itself. DLG_MODALFRAME makes BuildDialog fix the
// window's size, again after fitting if the texts needed more room.
constexpr uint32_t kSmallDialog = DLG_CAPTION | DLG_SYSMENU | DLG_MODALFRAME;

// Sizes are in dialog units of the template's own font. With a character 7 pixels wide and 16
// high, the main window's 247 by 263 become 432 by 526 pixels before fitting. DialogFont compares
// the face name byte for byte with its Japanese one, and any other name gives Sans Serif, so a
// respelled name silently changes the font and with it the layout. The count must come from the
// same array as the pointer, because the loops over controls rely on it alone.
const SDlgTemplate kTemplates[] = {
    {IDD_MAIN, 247, 263, "MS Sans Serif", 10, IDS_APP_NAME,
     DLG_VISIBLE | DLG_CAPTION | DLG_SYSMENU | DLG_MINIMIZEBOX | DLG_MODALFRAME | DLG_APPWINDOW, kMainControls,
     std::size(kMainControls)},
    {IDD_GUIDE, 237, 173, "MS Sans Serif", 9, IDS_GUIDE_CAPTION, kSmallDialog, kGuideControls, std::size(kGuideControls)},
    {IDD_README, 290, 241, "ＭＳ Ｐゴシック", 9, IDS_README_DLG_CAPTION, kSmallDialog | DLG_MINIMIZEBOX, kReadmeControls,
     std::size(kReadmeControls)},
    {IDD_ABOUT, 226, 81, "ＭＳ Ｐゴシック", 9, IDS_ABOUT_CAPTION, kSmallDialog, kAboutControls,
     std::size(kAboutControls)},
    {IDD_PREVIEW, 400, 278, "MS Sans Serif", 10, IDS_PREVIEW_DLG_CAPTION, kSmallDialog | DLG_MINIMIZEBOX, kPreviewControls,
     std::size(kPreviewControls)},
};

}  // namespace

// The pointer leads into the constant table, so it stays valid while the program runs and the
// caller must not free it.
const SDlgTemplate* FindDialogTemplate(int nId) {
    for (const SDlgTemplate& t : kTemplates) {
        if (t.nId == nId)
            return &t;
    }
    // An unknown number ends here, so a caller checks the result before it passes the template on
    // by reference.
    return nullptr;
}

// The key is the pair of dialog and control, because a control number such as IDC_OK occurs in
// several dialogs.
int FindAccessibleName(int nDialogId, int nCtlId) {
    for (const SAccessibleName& a : kAccessibleNames) {
        if (a.nDialogId == nDialogId && a.nCtlId == nCtlId)
            return a.nNameId;
    }
    // For BuildDialog this means that no name is set: the guide's OK button has no row and goes by
    // its own text.
    return IDS_NONE;
}

// Searches the template itself, so it needs no built dialog; TemplateControlOf answers the same
// question from a widget. The first row with the number wins, so IDC_NONE, which many rows share,
// finds only the earliest: in the main window, the group box of the first time group.
const SDlgControl* FindTemplateControl(const SDlgTemplate& dlg, int nCtlId) {
    for (size_t i = 0; i < dlg.nControls; ++i) {
        if (dlg.pControls[i].nId == nCtlId)
            return &dlg.pControls[i];
    }
    return nullptr;
}
