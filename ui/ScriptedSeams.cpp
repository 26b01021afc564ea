/*
 * Answers file dialogs and message boxes from queues filled beforehand, without opening them. Each
 * call first records how the dialog was set up, then takes the front answer.
 */
#include "ui/ScriptedSeams.h"

#include <QPushButton>

QStringList CScriptedFileChooser::Choose(QFileDialog& dlg) {
    m_seen.push_back({dlg.parentWidget(), dlg.directory().path(), dlg.nameFilters(), dlg.defaultSuffix(),
                      dlg.fileMode(), dlg.acceptMode()});
    if (m_answers.empty())
        return {};
    QStringList answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

SMessageBoxSeen SeeMessageBox(const QMessageBox& box) {
    SMessageBoxSeen seen;
    seen.pOwner = box.parentWidget();
    seen.eModality = box.windowModality();
    seen.strCaption = box.windowTitle();
    seen.strText = box.text();
    seen.eIcon = box.icon();
    seen.buttons = box.standardButtons();
    // NoButton when the box has no standard button as its default.
    seen.eDefault = box.standardButton(box.defaultButton());
    return seen;
}

QMessageBox::StandardButton CScriptedMessageBoxes::Ask(QMessageBox& box) {
    m_seen.push_back(SeeMessageBox(box));
    // Runs before the queue is looked at, so the callback can still add the answer to this very
    // box.
    if (m_onShow)
        m_onShow(m_seen.back());
    if (m_answers.empty())
        return m_seen.back().eDefault;
    QMessageBox::StandardButton answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}
