// SPDX-License-Identifier: MIT
// The preview of the selected source: opened from the list's menu or by its
// key, kept in step with the selection and the times.
#include "ui/main/SnipDlg.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>

#include "res/Strings.h"
#include "ui/kit/ChildWindow.h"
#include "ui/kit/ModalSeam.h"
#include "ui/kit/Resources.h"
#include "ui/preview/PreviewDlg.h"

namespace {

constexpr Qt::Key kPreviewKey = Qt::Key_Space;

ETimeGroup GroupOf(ECutTime eTime) {
    switch (eTime) {
    case ECutTime::From: return kFrom;
    case ECutTime::Length: return kLength;
    case ECutTime::HeadBlank: return kHeadBlank;
    case ECutTime::FadeIn: return kFadeIn;
    case ECutTime::FadeOut: return kFadeOut;
    case ECutTime::TailBlank: break;
    }
    return kTailBlank;
}

// What the list gets before it would handle it itself: the preview's key,
// which it would take for its selection before any shortcut saw it, Delete,
// which removes the selected entry, and the menu, by the mouse on its
// viewport or by the Menu key on the list.
class CSourceListEvents : public QObject {
public:
    CSourceListEvents(CSnipDlg& dlg, QListWidget& list, QAction& preview)
        : QObject(&list), m_dlg(dlg), m_preview(preview) {
        list.installEventFilter(this);
        list.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ContextMenu)
            return m_dlg.OnSourceListMenu(*static_cast<QContextMenuEvent*>(event));
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* pKey = static_cast<QKeyEvent*>(event);
        if (pKey->modifiers() != Qt::NoModifier)
            return false;
        if (pKey->key() == kPreviewKey)
            m_preview.trigger();
        else if (pKey->key() == Qt::Key_Delete)
            m_dlg.OnRemove();
        else
            return false;
        return true;
    }

private:
    CSnipDlg& m_dlg;
    QAction& m_preview;
};

}  // namespace

void CSnipDlg::InitSourceMenu() {
    m_pSourceMenu = new QMenu(this);
    // The key works on the list's selected entry; the menu shows it.
    QAction* pPreview = m_pSourceMenu->addAction(LoadStringResource(IDS_PREVIEW_MENU));
    pPreview->setShortcut(QKeySequence(kPreviewKey));
    connect(pPreview, &QAction::triggered, this, &CSnipDlg::OnPreview);
    QAction* pRemove = m_pSourceMenu->addAction(LoadStringResource(IDS_REMOVE));
    connect(pRemove, &QAction::triggered, this, &CSnipDlg::OnRemove);
    new CSourceListEvents(*this, *m_lbSource, *pPreview);
    AddWindowSwitchKeys(*this, [this]() -> QWidget* { return m_pPreviewDlg.data(); });
}

// The menu of the entry under the mouse, or by the Menu key of the selected
// one, which becomes the selected entry. Elsewhere in the list the mouse
// opens nothing, and the Menu key the window's own menu, as before.
bool CSnipDlg::OnSourceListMenu(const QContextMenuEvent& event) {
    const bool bByKey = event.reason() == QContextMenuEvent::Keyboard;
    QListWidgetItem* pItem = nullptr;
    if (bByKey && !m_lbSource->selectedItems().isEmpty())
        pItem = m_lbSource->selectedItems().front();
    else if (!bByKey)
        pItem = m_lbSource->itemAt(m_lbSource->viewport()->mapFromGlobal(event.globalPos()));
    if (!pItem)
        return !bByKey;  // the Menu key goes on to the window
    m_lbSource->setCurrentItem(pItem);
    const QPoint ptMenu = bByKey ? m_lbSource->viewport()->mapToGlobal(m_lbSource->visualItemRect(pItem).bottomLeft())
                                 : event.globalPos();
    ModalSeam().RunPopupMenu(*m_pSourceMenu, ptMenu);
    return true;
}

std::string CSnipDlg::SelectedEntry() const {
    if (!m_lbSource || m_lbSource->selectedItems().isEmpty())
        return std::string();
    return EntryPath(*m_lbSource->selectedItems().front());
}

void CSnipDlg::OnPreview() {
    const std::string strEntry = SelectedEntry();
    if (strEntry.empty())
        return;
    const EChildWindow eWindow = RaiseOrMake(m_pPreviewDlg);
    if (eWindow == EChildWindow::NoMemory) {
        ShowErrorBox(LoadResString(IDS_OUT_OF_MEMORY));
        return;
    }
    if (eWindow == EChildWindow::Raised) {
        m_pPreviewDlg->ShowSource(strEntry);
        return;
    }
    m_pPreviewDlg->Create(this, m_rcPreviewPlace);
    // The handles set the times as the arrows do.
    m_pPreviewDlg->SetTimeSetter(
        [this](ECutTime eTime, uint32_t dwMs) { return m_pTimes->SetGroupTime(GroupOf(eTime), dwMs); });
    m_pPreviewDlg->ShowTimes(m_pTimes->Times());
    m_pPreviewDlg->ShowSource(strEntry);
    m_pPreviewDlg->show();
}

void CSnipDlg::OnSourceSelectionChanged() {
    if (m_pPreviewDlg)
        m_pPreviewDlg->ShowSource(SelectedEntry());
}

void CSnipDlg::OnTimesChanged() {
    if (m_pPreviewDlg)
        m_pPreviewDlg->ShowTimes(m_pTimes->Times());
}
