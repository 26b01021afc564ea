// SPDX-License-Identifier: MIT
#include "ui/MessageBoxes.h"

// Prepares the box without showing it. The caller owns it and must release it before pOwner is
// destroyed, because a parent deletes its children too.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* pOwner, const QString& strText, const QString& strCaption,
                                            EMsgStyle eStyle) {
    auto box = std::make_unique<QMessageBox>(pOwner);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(strCaption);
    box->setText(strText);
    box->setTextFormat(Qt::PlainText);  // a path may hold '<' or '&'
    if (eStyle == EMsgStyle::Question) {
        box->setIcon(QMessageBox::Question);
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
    } else {
        box->setIcon(QMessageBox::NoIcon);
        box->setStandardButtons(QMessageBox::Ok);
        box->setDefaultButton(QMessageBox::Ok);
    }
    return box;
}

// A plain box answers Ok whatever ended it. For a question anything but Yes counts as No,
// including NoButton.
EMsgButton RunAnswer(EMsgStyle eStyle, QMessageBox::StandardButton eButton) {
    if (eStyle == EMsgStyle::Plain)
        return EMsgButton::Ok;
    return eButton == QMessageBox::Yes ? EMsgButton::Yes : EMsgButton::No;
}
