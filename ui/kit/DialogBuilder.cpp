// SPDX-License-Identifier: MIT
#include "ui/kit/DialogBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRawFont>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "ui/kit/Resources.h"
#include "ui/widgets/ProgressLine.h"
#include "ui/widgets/ProgressLineAccessible.h"
#include "ui/widgets/SpinButtonAccessible.h"
#include "ui/widgets/SpinButtonCtrl.h"

namespace {

const char kCtrlIdProperty[] = "dlgCtrlId";
const char kTemplateProperty[] = "dlgTemplateControl";
const char kCxCharProperty[] = "dlgCxChar";
const char kCyCharProperty[] = "dlgCyChar";
const char kItemIndexProperty[] = "dlgItemIndex";

// The dialog's controls by their numbers, made with it and freed with it:
// GetDlgItem is asked some eight hundred times while the main window is made,
// and a walk over the children reading each one's number by name took a
// millisecond or two of every start.
class CDlgItemIndex : public QObject {
public:
    explicit CDlgItemIndex(QWidget* pDialog) : QObject(pDialog) {}
    std::unordered_map<int, QPointer<QWidget>> items;
};

// The Japanese dialog face and the faces that stand in for it, best first.
const char kJapaneseFace[] = "ＭＳ Ｐゴシック";
const char* const kJapaneseSans[] = {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "Sans Serif"};

// Rounds a * b / c to the nearest integer, as dialog-unit conversion does.
int MulDivRound(int a, int b, int c) {
    const long long n = static_cast<long long>(a) * b;
    return static_cast<int>(n >= 0 ? (n + c / 2) / c : (n - c / 2) / c);
}

bool Has(uint32_t nStyle, uint32_t nFlag) { return (nStyle & nFlag) != 0; }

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
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setAlignment(TextAlignment(c.nStyle));
    if (Has(c.nStyle, TXT_SUNKEN))
        pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return pLabel;
}

QWidget* MakeFrame(const SDlgControl& c, QWidget* pParent) {
    auto* pFrame = new QFrame(pParent);
    if (Has(c.nStyle, FRM_ETCHED)) {
        pFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    } else if (Has(c.nStyle, FRM_WHITE)) {
        pFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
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

// A control's interface for assistive technology is found by its class,
// from before the first is made.
QWidget* MakeUpDown(const SDlgControl&, QWidget* pParent) {
    InstallSpinButtonAccessibility();
    return new CSpinButtonCtrl(pParent);
}

QWidget* MakeProgress(const SDlgControl&, QWidget* pParent) {
    InstallProgressLineAccessibility();
    return new CProgressLine(pParent);
}

QWidget* MakeControl(const SDlgControl& c, QWidget* pParent) {
    const QString strText = LoadStringResource(c.nTextId);
    switch (c.eKind) {
    case ECtlKind::PushButton:
    case ECtlKind::DefPushButton: {
        auto* pButton = new QPushButton(strText, pParent);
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
    case ECtlKind::Progress:
        return MakeProgress(c, pParent);
    }
    return new QWidget(pParent);
}

// Group boxes, frames and bars lie under the controls they surround, so that
// they never take a click meant for one of them.
bool LiesUnderOthers(ECtlKind eKind) {
    return eKind == ECtlKind::GroupBox || eKind == ECtlKind::Frame || eKind == ECtlKind::Progress;
}

// A picture keeps its own size where it has one; every other control takes
// the template's rectangle.
void PlaceControl(QWidget* pWidget, const SDlgControl& c, const QRect& rc) {
    const auto* pLabel = qobject_cast<const QLabel*>(pWidget);
    const bool bPicture = c.eKind == ECtlKind::Bitmap || c.eKind == ECtlKind::Icon;
    const bool bOwnSize = c.eKind == ECtlKind::Icon || Has(c.nStyle, IMG_OWNSIZE);
    if (bPicture && bOwnSize && pLabel && !pLabel->pixmap().isNull()) {
        pWidget->move(rc.topLeft());
        pWidget->resize(pLabel->pixmap().deviceIndependentSize().toSize());
        return;
    }
    pWidget->setGeometry(rc);
}

// The template's rectangles are measured for the dialog font at one size;
// at another scale, resolution or font (IPA Gothic under a Japanese locale
// is wider than the template's face) a text may need more room than its
// control has. The room a control's text needs, as the style lays out its
// kind of control: an empty size where it has no text.
QSize NeededSize(const QWidget* pWidget) {
    QStyle* pStyle = pWidget->style();
    if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget); pLabel && !pLabel->text().isEmpty()) {
        const QFontMetricsF fm(pLabel->font());
        qreal nWidth = 0;
        const QStringList lines = pLabel->text().split(QLatin1Char('\n'));
        for (const QString& strLine : lines)
            nWidth = std::max(nWidth, fm.horizontalAdvance(strLine));
        const QSize frame = pLabel->size() - pLabel->contentsRect().size();
        return QSize(static_cast<int>(std::ceil(nWidth)), static_cast<int>(std::ceil(fm.height() * lines.size()))) +
               frame;
    }
    if (const auto* pBox = qobject_cast<const QCheckBox*>(pWidget))
        return pBox->sizeHint();
    if (const auto* pButton = qobject_cast<const QPushButton*>(pWidget)) {
        // The text, the style's frame and default ring around it, and its
        // margin; not the style's smallest button, which the template's
        // narrow buttons never had.
        QStyleOptionButton opt;
        opt.initFrom(pButton);
        opt.text = pButton->text();
        if (pButton->autoDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        const QSize frame = opt.rect.size() - pStyle->subElementRect(QStyle::SE_PushButtonContents, &opt, pButton).size();
        const QSize text = QFontMetrics(pButton->font()).size(Qt::TextShowMnemonic, pButton->text());
        return text + frame + QSize(pStyle->pixelMetric(QStyle::PM_ButtonMargin, &opt, pButton), 0);
    }
    if (const auto* pGroup = qobject_cast<const QGroupBox*>(pWidget); pGroup && !pGroup->title().isEmpty()) {
        // The title with the style's indent on both sides.
        QStyleOptionGroupBox opt;
        opt.initFrom(pGroup);
        opt.text = pGroup->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect rcTitle = pStyle->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, pGroup);
        return QSize(rcTitle.right() + 1 + std::max(0, rcTitle.left()), 0);
    }
    return QSize();
}

// The built controls while they are fitted: each with its template entry,
// its rectangle in the template's units turned into pixels, and the group
// that holds it there.
struct SPlaced {
    QWidget* pWidget;
    const SDlgControl* pControl;
    QRect rcTemplate;
    QRect rc;
    int nGroup = -1;
};

// Makes every control as large as its text needs while keeping it where the
// template puts it as far as it can: a text grows on the side away from its
// alignment where that side is free, else to the right; what lies to the
// right of it in the same group then moves right as far as it must to keep
// its distance, a group grows to keep its contents inside, and the window
// grows to keep everything inside it.
class CFitter {
public:
    CFitter(std::vector<SPlaced>& placed, const QSize& sizeClient, int cxChar)
        : m_placed(placed), m_sizeClient(sizeClient), m_cxChar(cxChar) {
        int nRightmost = 0;
        for (SPlaced& p : m_placed) {
            nRightmost = std::max(nRightmost, p.rcTemplate.right());
            if (p.pControl->eKind == ECtlKind::GroupBox)
                continue;
            // The smallest group that holds it in the template.
            for (size_t g = 0; g < m_placed.size(); ++g) {
                const SPlaced& group = m_placed[g];
                if (group.pControl->eKind == ECtlKind::GroupBox && group.rcTemplate.contains(p.rcTemplate) &&
                    (p.nGroup < 0 || m_placed[static_cast<size_t>(p.nGroup)].rcTemplate.contains(group.rcTemplate)))
                    p.nGroup = static_cast<int>(g);
            }
        }
        m_nRightMargin = std::max(0, sizeClient.width() - 1 - nRightmost);
    }

    QSize Fit() {
        std::vector<size_t> order(m_placed.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return m_placed[a].rcTemplate.left() < m_placed[b].rcTemplate.left(); });
        for (size_t i : order)
            FitOne(i);
        for (const SPlaced& p : m_placed)
            m_sizeClient.setWidth(std::max(m_sizeClient.width(), p.rc.right() + 1 + m_nRightMargin));
        return m_sizeClient;
    }

private:
    void FitOne(size_t i) {
        SPlaced& p = m_placed[i];
        const QSize need = NeededSize(p.pWidget);
        if (need.height() > p.rc.height()) {
            // A label's text starts at its top; a button's and a box's are centred.
            const int nMore = need.height() - p.rc.height();
            if (qobject_cast<QLabel*>(p.pWidget))
                p.rc.setBottom(p.rc.bottom() + nMore);
            else
                p.rc.adjust(0, -(nMore / 2), 0, nMore - nMore / 2);
        }
        const int nMore = need.width() - p.rc.width();
        if (nMore > 0) {
            const auto* pLabel = qobject_cast<QLabel*>(p.pWidget);
            const Qt::Alignment align = pLabel ? pLabel->alignment() : Qt::AlignLeft;
            QRect rcTry;
            if (align & Qt::AlignRight)
                rcTry = p.rc.adjusted(-nMore, 0, 0, 0);
            else if (align & Qt::AlignHCenter)
                rcTry = p.rc.adjusted(-(nMore / 2), 0, nMore - nMore / 2, 0);
            if (!rcTry.isNull() && IsFree(i, rcTry)) {
                p.rc = rcTry;
            } else {
                p.rc.setRight(p.rc.right() + nMore);
                PushRightOf(i);
            }
        }
        KeepInsideGroup(p.nGroup);
    }

    // rc lies inside the control's group and the window, on no control it
    // did not lie on in the template.
    bool IsFree(size_t i, const QRect& rc) const {
        const SPlaced& p = m_placed[i];
        if (rc.left() < 0 || (p.nGroup >= 0 && !m_placed[static_cast<size_t>(p.nGroup)].rc.contains(rc)))
            return false;
        for (size_t j = 0; j < m_placed.size(); ++j) {
            const SPlaced& other = m_placed[j];
            if (j != i && static_cast<int>(j) != p.nGroup && other.rc.intersects(rc) &&
                !other.rcTemplate.intersects(p.rcTemplate))
                return false;
        }
        return true;
    }

    // Moves what lies to the right of control i, beside it in the template
    // and in the same group, as far as keeps the template's distance.
    void PushRightOf(size_t i) {
        const SPlaced& p = m_placed[i];
        for (size_t j = 0; j < m_placed.size(); ++j) {
            SPlaced& other = m_placed[j];
            if (j == i || other.nGroup != p.nGroup || other.rcTemplate.left() <= p.rcTemplate.right() ||
                other.rcTemplate.bottom() < p.rcTemplate.top() || other.rcTemplate.top() > p.rcTemplate.bottom())
                continue;
            const int nGap = other.rcTemplate.left() - p.rcTemplate.right();
            const int nShift = p.rc.right() + nGap - other.rc.left();
            if (nShift > 0) {
                MoveRight(j, nShift);
                PushRightOf(j);
            }
        }
        KeepInsideGroup(p.nGroup);
    }

    void MoveRight(size_t i, int nShift) {
        m_placed[i].rc.translate(nShift, 0);
        for (SPlaced& inner : m_placed) {
            if (inner.nGroup == static_cast<int>(i))
                inner.rc.translate(nShift, 0);
        }
    }

    // A group keeps a character's room between its contents and its right
    // edge, or what the template gave where that is less: a control that
    // grows into the room beside it moves nothing.
    void KeepInsideGroup(int nGroup) {
        if (nGroup < 0)
            return;
        SPlaced& group = m_placed[static_cast<size_t>(nGroup)];
        int nMargin = m_cxChar;
        int nRightmost = group.rc.left();
        for (const SPlaced& inner : m_placed) {
            if (inner.nGroup == nGroup) {
                nMargin = std::min(nMargin, std::max(0, group.rcTemplate.right() - inner.rcTemplate.right()));
                nRightmost = std::max(nRightmost, inner.rc.right());
            }
        }
        const int nNeeded = nRightmost + nMargin;
        if (nNeeded > group.rc.right()) {
            group.rc.setRight(nNeeded);
            PushRightOf(static_cast<size_t>(nGroup));
        }
    }

    std::vector<SPlaced>& m_placed;
    QSize m_sizeClient;
    int m_cxChar;
    int m_nRightMargin = 0;
};

void SetFocusByTab(QWidget* pWidget, bool bTabStop) {
    Qt::FocusPolicy policy = pWidget->focusPolicy();
    if (bTabStop)
        policy = static_cast<Qt::FocusPolicy>(policy | Qt::TabFocus);
    else
        policy = static_cast<Qt::FocusPolicy>(policy & ~Qt::TabFocus);
    pWidget->setFocusPolicy(policy);
}

Qt::WindowFlags WindowFlagsFor(uint32_t nStyle) {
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

void UseProgramFont(const SDlgTemplate& mainTemplate) {
    // A line edit lays out its first, empty text in the program's font before
    // it takes its window's: the same font spares a second font's lookup.
    QApplication::setFont(DialogFont(mainTemplate.pszFontFace, mainTemplate.nPointSize));
}

void DrawBorrowedGlyphsUnhinted(QWidget* pControl, const QString& strSample) {
    // The font itself, not with the fonts it borrows from.
    const QRawFont own = QRawFont::fromFont(pControl->font());
    const QList<uint> chars = strSample.toUcs4();
    if (std::all_of(chars.begin(), chars.end(), [&own](uint c) { return own.supportsCharacter(c); }))
        return;
    QFont font = pControl->font();
    font.setHintingPreference(QFont::PreferNoHinting);
    pControl->setFont(font);
}

SDialogBaseUnits DialogBaseUnits(const QFont& font) {
    static const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics fm(font);
    SDialogBaseUnits units;
    // The width of the 52 letters gives the average, rounded to whole pixels.
    units.cxChar = (fm.horizontalAdvance(kAlphabet) / 26 + 1) / 2;
    units.cyChar = fm.height();
    return units;
}

QRect DialogUnitsToPixels(const SDialogBaseUnits& units, int x, int y, int cx, int cy) {
    return QRect(MulDivRound(x, units.cxChar, 4), MulDivRound(y, units.cyChar, 8), MulDivRound(cx, units.cxChar, 4),
                 MulDivRound(cy, units.cyChar, 8));
}

void BuildDialog(QWidget* pDialog, const SDlgTemplate& t) {
    const QFont font = DialogFont(t.pszFontFace, t.nPointSize);
    pDialog->setFont(font);
    const SDialogBaseUnits units = DialogBaseUnits(font);
    pDialog->setProperty(kCxCharProperty, units.cxChar);
    pDialog->setProperty(kCyCharProperty, units.cyChar);

    pDialog->setWindowFlags(WindowFlagsFor(t.nStyle));
    pDialog->setWindowTitle(LoadStringResource(t.nCaptionId));
    const QRect rcClient = DialogUnitsToPixels(units, 0, 0, t.cx, t.cy);
    if (Has(t.nStyle, DLG_MODALFRAME))
        pDialog->setFixedSize(rcClient.size());
    else
        pDialog->resize(rcClient.size());

    QWidget* pPrevTabStop = nullptr;
    std::vector<SPlaced> placed;
    auto* pIndex = new CDlgItemIndex(pDialog);
    pDialog->setProperty(kItemIndexProperty, QVariant::fromValue(reinterpret_cast<quintptr>(pIndex)));
    for (size_t i = 0; i < t.nControls; ++i) {
        const SDlgControl& c = t.pControls[i];
        QWidget* pWidget = MakeControl(c, pDialog);
        pWidget->setProperty(kCtrlIdProperty, c.nId);
        // A number more controls share is left to the walk of GetDlgItem.
        if (const auto [it, bNew] = pIndex->items.emplace(c.nId, pWidget); !bNew)
            it->second = nullptr;
        pWidget->setProperty(kTemplateProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&c)));
        const QRect rcTemplate = DialogUnitsToPixels(units, c.x, c.y, c.cx, c.cy);
        PlaceControl(pWidget, c, rcTemplate);
        placed.push_back({pWidget, &c, rcTemplate, pWidget->geometry()});
        if (const int nName = FindAccessibleName(t.nId, c.nId); nName != IDS_NONE)
            pWidget->setAccessibleName(LoadStringResource(nName));
        const bool bTabStop = Has(c.nStyle, CTL_TABSTOP);
        SetFocusByTab(pWidget, bTabStop);
        if (bTabStop) {
            if (pPrevTabStop)
                QWidget::setTabOrder(pPrevTabStop, pWidget);
            pPrevTabStop = pWidget;
        }
        if (Has(c.nStyle, CTL_HIDDEN))
            pWidget->hide();
    }
    const QSize sizeFitted = CFitter(placed, rcClient.size(), units.cxChar).Fit();
    for (const SPlaced& p : placed) {
        if (p.rc != p.pWidget->geometry())
            p.pWidget->setGeometry(p.rc);
    }
    if (sizeFitted != rcClient.size()) {
        if (Has(t.nStyle, DLG_MODALFRAME))
            pDialog->setFixedSize(sizeFitted);
        else
            pDialog->resize(sizeFitted);
    }
    for (const SPlaced& p : placed) {
        if (LiesUnderOthers(p.pControl->eKind))
            p.pWidget->lower();
    }
}

const SDlgControl* TemplateControlOf(const QWidget* pControl) {
    const QVariant control = pControl ? pControl->property(kTemplateProperty) : QVariant();
    return control.isValid() ? reinterpret_cast<const SDlgControl*>(control.value<quintptr>()) : nullptr;
}

QWidget* GetDlgItem(const QWidget* pDialog, int nId) {
    if (!pDialog)
        return nullptr;
    // The one control of the number, while it is still the dialog's own.
    if (const QVariant index = pDialog->property(kItemIndexProperty); index.isValid()) {
        const auto& items = reinterpret_cast<const CDlgItemIndex*>(index.value<quintptr>())->items;
        if (const auto it = items.find(nId); it != items.end() && it->second && it->second->parent() == pDialog)
            return it->second;
    }
    for (QWidget* pChild : pDialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QVariant id = pChild->property(kCtrlIdProperty);
        if (id.isValid() && id.toInt() == nId)
            return pChild;
    }
    return nullptr;
}

int GetDlgCtrlID(const QWidget* pControl) {
    const QVariant id = pControl ? pControl->property(kCtrlIdProperty) : QVariant();
    return id.isValid() ? id.toInt() : 0;
}

QRect ControlRectPixels(const QWidget* pDialog, const SDlgControl& c) {
    return DialogUnitsToPixels(BuiltDialogBaseUnits(pDialog), c.x, c.y, c.cx, c.cy);
}

SDialogBaseUnits BuiltDialogBaseUnits(const QWidget* pDialog) {
    SDialogBaseUnits units;
    units.cxChar = pDialog->property(kCxCharProperty).toInt();
    units.cyChar = pDialog->property(kCyCharProperty).toInt();
    return units;
}
