// SPDX-License-Identifier: MIT
#pragma once
// The modal seam answered by a script instead of a person: for the window's
// tests and its benchmark. Everything the window would have shown is recorded
// as it would have been shown, and answered from the script; where the script
// has no answer left, as a user pressing Enter or Escape would.

#include "ui/kit/ModalSeam.h"

#include <QFileDialog>
#include <QPoint>
#include <QString>

#include <deque>
#include <functional>
#include <vector>

struct SDialogSeen {
    const QWidget* pOwner = nullptr;
    bool bOwnerVisible = false;
    QString strCaption;
};

struct SMessageBoxSeen {
    const QWidget* pOwner = nullptr;
    Qt::WindowModality eModality = Qt::NonModal;
    QString strCaption;
    QString strText;
    QMessageBox::Icon eIcon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton eDefault = QMessageBox::NoButton;
};

struct SFileDialogSeen {
    const QWidget* pOwner = nullptr;
    QString strFolder;
    QStringList nameFilters;
    QString strDefaultSuffix;
    QFileDialog::FileMode eFileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode eAcceptMode = QFileDialog::AcceptOpen;
};

struct SPopupMenuSeen {
    const QMenu* pMenu = nullptr;
    QPoint ptGlobal;
};

class CScriptedModalSeam : public CModalSeam {
public:
    // Each one shown takes the next answer of its kind. With none left a
    // dialog is cancelled (result 0), a box's default button is pressed, a
    // file dialog is cancelled and a menu closes with nothing chosen.
    std::deque<int> m_dialogAnswers;
    std::deque<QMessageBox::StandardButton> m_boxAnswers;
    std::deque<QStringList> m_fileAnswers;
    std::deque<QAction*> m_menuAnswers;

    std::vector<SDialogSeen> m_dialogs;
    std::vector<SMessageBoxSeen> m_boxes;
    std::vector<SFileDialogSeen> m_fileDialogs;
    std::vector<SPopupMenuSeen> m_menus;

    // Called while the dialog or box would be open, before it is answered.
    std::function<void(QDialog&)> m_onDialog;
    std::function<void(const SMessageBoxSeen&)> m_onMessageBox;

    int RunDialog(QDialog& dlg) override;
    QMessageBox::StandardButton RunMessageBox(QMessageBox& box) override;
    QStringList RunFileDialog(QFileDialog& dlg) override;
    QAction* RunPopupMenu(QMenu& menu, const QPoint& ptGlobal) override;
};

SMessageBoxSeen SeeMessageBox(const QMessageBox& box);
