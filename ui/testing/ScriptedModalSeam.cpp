// SPDX-License-Identifier: MIT
#include "ui/testing/ScriptedModalSeam.h"

#include <QDialog>
#include <QMenu>
#include <QPushButton>

namespace {
// Answers modal windows without showing them. Each Run method first records what it was given,
// then takes the front answer of its own queue through TakeNext, or a fallback when that queue is
// empty. Dialogs and message boxes call their callback in between, so a callback can still queue
// the answer for the very window it is called for.
template <class T>
T TakeNext(std::deque<T>& answers, T otherwise) {
    if (answers.empty())
        return otherwise;
    T answer = answers.front();
    answers.pop_front();
    return answer;
}
}  // namespace

SMessageBoxSeen SeeMessageBox(const QMessageBox& box) {
    SMessageBoxSeen seen;
    seen.pOwner = box.parentWidget();
    seen.eModality = box.windowModality();
    seen.strCaption = box.windowTitle();
    seen.strText = box.text();
    seen.eIcon = box.icon();
    seen.buttons = box.standardButtons();
    // A box with no default button set gives NoButton here, which is then also its fallback
    // answer.
    seen.eDefault = box.standardButton(box.defaultButton());
    return seen;
}

int CScriptedModalSeam::RunDialog(QDialog& dlg) {
    const QWidget* pOwner = dlg.parentWidget();
    m_dialogs.push_back({pOwner, pOwner && pOwner->isVisible(), dlg.windowTitle()});
    if (m_onDialog)
        m_onDialog(dlg);
    // The cast lets both arguments deduce T as int; the bare enum value would not compile.
    return TakeNext(m_dialogAnswers, static_cast<int>(QDialog::Rejected));
}

QMessageBox::StandardButton CScriptedModalSeam::RunMessageBox(QMessageBox& box) {
    m_boxes.push_back(SeeMessageBox(box));
    if (m_onMessageBox)
        m_onMessageBox(m_boxes.back());
    return TakeNext(m_boxAnswers, m_boxes.back().eDefault);
}

QStringList CScriptedModalSeam::RunFileDialog(QFileDialog& dlg) {
    m_fileDialogs.push_back({dlg.parentWidget(), dlg.directory().path(), dlg.nameFilters(), dlg.defaultSuffix(),
                             dlg.fileMode(), dlg.acceptMode()});
    return TakeNext(m_fileAnswers, QStringList());
}

QAction* CScriptedModalSeam::RunPopupMenu(QMenu& menu, const QPoint& ptGlobal) {
    m_menus.push_back({&menu, ptGlobal});
    // As a menu on screen does: the entry chosen is triggered.
    QAction* pChosen = TakeNext(m_menuAnswers, static_cast<QAction*>(nullptr));
    // Slots connected to the entry run here, before the caller receives it.
    if (pChosen)
        pChosen->trigger();
    return pChosen;
}
