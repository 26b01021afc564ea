// SPDX-License-Identifier: MIT
#include "ui/DialogBuilder.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/Resources.h"
#include "ui/SpinButtonCtrl.h"

namespace {

// BuildDialog stores these as dynamic properties: the id on each control, the two base units on
// the dialog. GetDlgItem, GetDlgCtrlID and BuiltDialogBaseUnits read them back, so no separate
// table of controls is kept.
const char kCtrlIdProperty[] = "dlgCtrlId";
const char kCxCharProperty[] = "dlgCxChar";
const char kCyCharProperty[] = "dlgCyChar";

// The Japanese dialog face and the faces that stand in for it, best first.
const char kJapaneseFace[] = "ＭＳ Ｐゴシック";
// DialogFont hands the whole list to QFont, which takes the first family installed, so the order
// is the preference.
const char* const kJapaneseSans[] = {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "Sans Serif"};

// Rounds a * b / c to the nearest integer, as dialog-unit conversion does.
int MulDivRound(int a, int b, int c) {
    // The product is widened first so that it cannot overflow an int. Half of c is then added away
    // from zero, since integer division cuts towards it: 7 * 6 / 4 is 10.5 and gives (42 + 2) / 4
    // = 11, and -42 gives -11. c must be positive.
    const long long n = static_cast<long long>(a) * b;
    return static_cast<int>(n >= 0 ? (n + c / 2) / c : (n - c / 2) / c);
}

bool Has(uint32_t nStyle, uint32_t nFlag) { return (nStyle & nFlag) != 0; }

// Centring wins when a style carries both the centre and the right flag; with neither, text goes
// left.
Qt::Alignment TextAlignment(uint32_t nStyle) {
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (Has(nStyle, TXT_CENTER))
        horizontal = Qt::AlignHCenter;
    else if (Has(nStyle, TXT_RIGHT))
        horizontal = Qt::AlignRight;
    // Statics draw their text from the top; a sunken value box centres it.
    return horizontal | (Has(nStyle, TXT_SUNKEN) ? Qt::AlignVCenter : Qt::AlignTop);
}

QWidget* MakeText(const SDlgControl& c, QWidget* pParent) {
    auto* pLabel = new QLabel(LoadStringResource(c.nTextId), pParent);
    // Without this QLabel guesses the format and could take text with tags in it for rich text.
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setAlignment(TextAlignment(c.nStyle));
    if (Has(c.nStyle, TXT_SUNKEN))
        pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return pLabel;
}

// The etched style wins over the white one. A frame with neither keeps QFrame's default of no
// border, and so is an invisible rectangle that can still hold another widget.
QWidget* MakeFrame(const SDlgControl& c, QWidget* pParent) {
    auto* pFrame = new QFrame(pParent);
    if (Has(c.nStyle, FRM_ETCHED)) {
        pFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    } else if (Has(c.nStyle, FRM_WHITE)) {
        pFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
        // A plain box is drawn in the palette's foreground colour, so turning WindowText white is
        // what whitens the line.
        QPalette pal = pFrame->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        pFrame->setPalette(pal);
    }
    return pFrame;
}

QWidget* MakePicture(const SDlgControl& c, QWidget* pParent) {
    auto* pLabel = new QLabel(pParent);
    QPixmap pixmap;
    if (c.eKind == ECtlKind::Icon) {
        // An icon is asked for at 32 by 32, while a bitmap comes at its full size; PlaceControl
        // later reads the size back from the label's pixmap.
        const int nIconSize = 32;
        pixmap = LoadIconResource(c.nImageId).pixmap(nIconSize, nIconSize);
    } else {
        pixmap = LoadBitmapResource(c.nImageId);
    }
    pLabel->setPixmap(pixmap);
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return pLabel;
}

QWidget* MakeEdit(const SDlgControl& c, QWidget* pParent) {
    // A single-line edit has no bars, so the scroll styles count only below this point.
    if (!Has(c.nStyle, ED_MULTILINE))
        return new QLineEdit(pParent);
    auto* pEdit = new QPlainTextEdit(pParent);
    pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // In a dialog Tab goes on to the next control.
    pEdit->setTabChangesFocus(true);
    // The template names the bars the edit has; automatic scrolling moves
    // the text with the cursor without a bar.
    pEdit->setVerticalScrollBarPolicy(Has(c.nStyle, CTL_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    pEdit->setHorizontalScrollBarPolicy(Has(c.nStyle, CTL_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    return pEdit;
}

QWidget* MakeListBox(const SDlgControl&, QWidget* pParent) {
    auto* pList = new QListWidget(pParent);
    pList->setSelectionMode(QAbstractItemView::SingleSelection);
    pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A long path keeps its file name in view.
    pList->setTextElideMode(Qt::ElideMiddle);
    pList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return pList;
}

QWidget* MakeUpDown(const SDlgControl&, QWidget* pParent) {
    return new CSpinButtonCtrl(pParent);
}

QWidget* MakeControl(const SDlgControl& c, QWidget* pParent) {
    const QString strText = LoadStringResource(c.nTextId);
    switch (c.eKind) {
    case ECtlKind::PushButton:
    case ECtlKind::DefPushButton: {
        auto* pButton = new QPushButton(strText, pParent);
        // An auto-default button answers Enter while it has the focus; the one set as default
        // answers when no such button has it.
        pButton->setAutoDefault(true);
        pButton->setDefault(c.eKind == ECtlKind::DefPushButton);
        return pButton;
    }
    case ECtlKind::CheckBox:
        return new QCheckBox(strText, pParent);
    case ECtlKind::GroupBox:
        return new QGroupBox(strText, pParent);
    case ECtlKind::ListBox:
        return MakeListBox(c, pParent);
    case ECtlKind::Edit:
        return MakeEdit(c, pParent);
    case ECtlKind::Text:
        return MakeText(c, pParent);
    case ECtlKind::Frame:
        return MakeFrame(c, pParent);
    case ECtlKind::Bitmap:
    case ECtlKind::Icon:
        return MakePicture(c, pParent);
    case ECtlKind::UpDown:
        return MakeUpDown(c, pParent);
    }
    // A kind the switch doesn't know still yields a widget, because BuildDialog uses the result
    // without a null check.
    return new QWidget(pParent);
}

// Group boxes and frames lie under the controls they surround, so that they
// never take a click meant for one of them.
bool LiesUnderOthers(ECtlKind eKind) { return eKind == ECtlKind::GroupBox || eKind == ECtlKind::Frame; }

// A picture keeps its own size where it has one; every other control takes
// the template's rectangle.
void PlaceControl(QWidget* pWidget, const SDlgControl& c, const QRect& rc) {
    const auto* pLabel = qobject_cast<const QLabel*>(pWidget);
    const bool bPicture = c.eKind == ECtlKind::Bitmap || c.eKind == ECtlKind::Icon;
    const bool bOwnSize = c.eKind == ECtlKind::Icon || Has(c.nStyle, IMG_OWNSIZE);
    // An image that failed to load is null and falls through to the template's rectangle; its own
    // size would be empty. The size is taken in device-independent pixels, so a 200 by 100 pixmap
    // with a ratio of 2 covers 100 by 50.
    if (bPicture && bOwnSize && pLabel && !pLabel->pixmap().isNull()) {
        pWidget->move(rc.topLeft());
        pWidget->resize(pLabel->pixmap().deviceIndependentSize().toSize());
        return;
    }
    pWidget->setGeometry(rc);
}

// The template's rectangles are measured for the dialog font at one size;
// at another scale or resolution a static text may come out a pixel or two
// wider. It then grows on the side away from its alignment, so that no
// glyph is cut.
void FitTextInControl(QWidget* pWidget) {
    // Picture labels have no text and leave here, so the size PlaceControl gave them stands.
    auto* pLabel = qobject_cast<QLabel*>(pWidget);
    if (!pLabel || pLabel->text().isEmpty())
        return;
    const QFontMetricsF fm(pLabel->font());
    qreal nTextWidth = 0;
    // The label breaks only at newlines, so its widest line decides.
    for (const QString& strLine : pLabel->text().split(QLatin1Char('\n')))
        nTextWidth = std::max(nTextWidth, fm.horizontalAdvance(strLine));
    // The inside of the frame is what the text has to fit, and a fraction of a pixel counts as a
    // whole one: 50.2 against 48 gives 51 - 48 = 3 more.
    const int nMore = static_cast<int>(std::ceil(nTextWidth)) - pLabel->contentsRect().width();
    if (nMore <= 0)
        return;
    QRect rc = pLabel->geometry();
    // A centred label shares the growth between both sides, and the odd pixel goes right: for 3
    // more, the left edge moves out by 1 and the right by 2.
    if (pLabel->alignment() & Qt::AlignRight)
        rc.setLeft(rc.left() - nMore);
    else if (pLabel->alignment() & Qt::AlignHCenter)
        rc.adjust(-nMore / 2, 0, nMore - nMore / 2, 0);
    else
        rc.setRight(rc.right() + nMore);
    pLabel->setGeometry(rc);
}

// Changes just the Tab bit, so a control that is no tab stop can still take the focus by a click
// if its class allows that.
void SetFocusByTab(QWidget* pWidget, bool bTabStop) {
    Qt::FocusPolicy policy = pWidget->focusPolicy();
    if (bTabStop)
        policy = static_cast<Qt::FocusPolicy>(policy | Qt::TabFocus);
    else
        policy = static_cast<Qt::FocusPolicy>(policy & ~Qt::TabFocus);
    pWidget->setFocusPolicy(policy);
}

Qt::WindowFlags WindowFlagsFor(uint32_t nStyle) {
    // CustomizeWindowHint switches off the default title bar hints, so the window asks for only
    // what the template's style names.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (Has(nStyle, DLG_CAPTION))
        flags |= Qt::WindowTitleHint;
    if (Has(nStyle, DLG_SYSMENU))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (Has(nStyle, DLG_MINIMIZEBOX))
        flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

}  // namespace

// The face is matched byte for byte. A face other than the Japanese one gets the general sans
// serif family, whatever its name.
QFont DialogFont(const char* pszFace, int nPointSize) {
    QFont font;
    if (std::strcmp(pszFace, kJapaneseFace) == 0) {
        QStringList families;
        for (const char* pszFamily : kJapaneseSans)
            families << QString::fromUtf8(pszFamily);
        font.setFamilies(families);
    } else {
        font.setFamily(QStringLiteral("Sans Serif"));
    }
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(nPointSize);
    return font;
}

// Dividing by 26 gives twice the average width, so adding 1 and halving rounds it: 390 pixels give
// 15, then 16 / 2 = 8 for a true average of 7.5.
SDialogBaseUnits DialogBaseUnits(const QFont& font) {
    static const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics fm(font);
    SDialogBaseUnits units;
    // The width of the 52 letters gives the average, rounded to whole pixels.
    units.cxChar = (fm.horizontalAdvance(kAlphabet) / 26 + 1) / 2;
    units.cyChar = fm.height();
    return units;
}

// A horizontal unit is a quarter of the character width, a vertical one an eighth of its height.
// With units of 7 and 16, x = 10 gives 17.5, rounded to 18, and y = 10 gives 20. Position and size
// are rounded separately, so x = 10 with cx = 10 ends at 36, though 20 units alone give 35.
QRect DialogUnitsToPixels(const SDialogBaseUnits& units, int x, int y, int cx, int cy) {
    return QRect(MulDivRound(x, units.cxChar, 4), MulDivRound(y, units.cyChar, 8), MulDivRound(cx, units.cxChar, 4),
                 MulDivRound(cy, units.cyChar, 8));
}

// Call it once for a dialog, before showing it: it adds a full set of controls each time, and
// setting window flags hides a visible window. The font comes first because the controls inherit
// it and FitTextInControl measures with it.
void BuildDialog(QWidget* pDialog, const SDlgTemplate& t) {
    const QFont font = DialogFont(t.pszFontFace, t.nPointSize);
    pDialog->setFont(font);
    const SDialogBaseUnits units = DialogBaseUnits(font);
    // Kept so that ControlRectPixels later converts with the very units used here, even if the
    // dialog's font has changed since.
    pDialog->setProperty(kCxCharProperty, units.cxChar);
    pDialog->setProperty(kCyCharProperty, units.cyChar);

    pDialog->setWindowFlags(WindowFlagsFor(t.nStyle));
    pDialog->setWindowTitle(LoadStringResource(t.nCaptionId));
    const QRect rcClient = DialogUnitsToPixels(units, 0, 0, t.cx, t.cy);
    if (Has(t.nStyle, DLG_MODALFRAME))
        pDialog->setFixedSize(rcClient.size());
    else
        pDialog->resize(rcClient.size());

    // Tab visits the stops in template order: each stop is linked to the one before it, and
    // controls that aren't stops are passed over without breaking the chain.
    QWidget* pPrevTabStop = nullptr;
    for (size_t i = 0; i < t.nControls; ++i) {
        const SDlgControl& c = t.pControls[i];
        QWidget* pWidget = MakeControl(c, pDialog);
        pWidget->setProperty(kCtrlIdProperty, c.nId);
        PlaceControl(pWidget, c, DialogUnitsToPixels(units, c.x, c.y, c.cx, c.cy));
        // Must follow PlaceControl, since it widens the geometry set there.
        FitTextInControl(pWidget);
        if (const int nName = FindAccessibleName(t.nId, c.nId); nName != IDS_NONE)
            pWidget->setAccessibleName(LoadStringResource(nName));
        const bool bTabStop = Has(c.nStyle, CTL_TABSTOP);
        SetFocusByTab(pWidget, bTabStop);
        if (bTabStop) {
            if (pPrevTabStop)
                QWidget::setTabOrder(pPrevTabStop, pWidget);
            pPrevTabStop = pWidget;
        }
        // An explicit hide is needed, as children otherwise appear together with their dialog.
        if (Has(c.nStyle, CTL_HIDDEN))
            pWidget->hide();
    }
    // Runs once all controls exist, because a later child is stacked above the earlier ones.
    // findChildren returns its own list, so lower() may reorder the dialog's children during the
    // loop.
    for (QWidget* pChild : pDialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const SDlgControl* pControl = FindTemplateControl(t, GetDlgCtrlID(pChild));
        if (pControl && LiesUnderOthers(pControl->eKind))
            pChild->lower();
    }
}

// Looks at direct children only, so widgets placed inside a frame aren't found. If several
// controls share an id, the first in child order is returned.
QWidget* GetDlgItem(const QWidget* pDialog, int nId) {
    if (!pDialog)
        return nullptr;
    for (QWidget* pChild : pDialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QVariant id = pChild->property(kCtrlIdProperty);
        // A child without the property gives an invalid QVariant, which converts to 0; the
        // validity test keeps it from matching a search for id 0.
        if (id.isValid() && id.toInt() == nId)
            return pChild;
    }
    return nullptr;
}

// 0 also stands for a null widget or one without an id, so a caller can't tell these from a
// control numbered 0.
int GetDlgCtrlID(const QWidget* pControl) {
    const QVariant id = pControl ? pControl->property(kCtrlIdProperty) : QVariant();
    return id.isValid() ? id.toInt() : 0;
}

// Gives the template's rectangle, not the control's present geometry, which differs where a text
// was widened or a picture kept its own size.
QRect ControlRectPixels(const QWidget* pDialog, const SDlgControl& c) {
    return DialogUnitsToPixels(BuiltDialogBaseUnits(pDialog), c.x, c.y, c.cx, c.cy);
}

// The dialog must not be null. One that BuildDialog hasn't handled yields units of 0, and every
// rectangle converted with them is empty at the origin.
SDialogBaseUnits BuiltDialogBaseUnits(const QWidget* pDialog) {
    SDialogBaseUnits units;
    units.cxChar = pDialog->property(kCxCharProperty).toInt();
    units.cyChar = pDialog->property(kCyCharProperty).toInt();
    return units;
}
