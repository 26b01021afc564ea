// SPDX-License-Identifier: MIT
#include "ui/kit/DataExchange.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/kit/ByteLimitValidator.h"

// Copies values between dialog variables and their controls, with m_bSaveAndValidate choosing the
// direction: true reads the control, false fills it. A null control or one of another type is
// passed over and leaves the variable as it was.
void DDX_Text(CDataExchange* pDX, QWidget* pControl, std::string& strValue) {
    if (auto* pEdit = qobject_cast<QLineEdit*>(pControl)) {
        if (pDX->m_bSaveAndValidate)
            strValue = pEdit->text().toStdString();
        else
            pEdit->setText(QString::fromStdString(strValue));
    } else if (auto* pLabel = qobject_cast<QLabel*>(pControl)) {
        if (pDX->m_bSaveAndValidate)
            strValue = pLabel->text().toStdString();
        else
            pLabel->setText(QString::fromStdString(strValue));
    }
}

void DDV_MaxChars(CDataExchange* pDX, QWidget* pControl, const std::string& strValue, int nMaxBytes) {
    auto* pEdit = qobject_cast<QLineEdit*>(pControl);
    if (!pEdit)
        return;
    if (pDX->m_bSaveAndValidate) {
        // Checks strValue, not the control, so on saving DDX_Text must run first. The size counts
        // UTF-8 bytes, not characters.
        if (static_cast<int>(strValue.size()) > nMaxBytes)
            pDX->m_bFailed = true;
    } else if (!pEdit->validator()) {
        // The edit owns the validator; the test above keeps repeated loads from adding more.
        pEdit->setValidator(new CByteLimitValidator(nMaxBytes, pEdit));
    }
}

void DDX_Check(CDataExchange* pDX, QWidget* pControl, int32_t& nValue) {
    auto* pCheck = qobject_cast<QCheckBox*>(pControl);
    if (!pCheck)
        return;
    // Saving stores just 1 or 0, while loading takes any nonzero value as checked.
    if (pDX->m_bSaveAndValidate)
        nValue = pCheck->isChecked() ? 1 : 0;
    else
        pCheck->setChecked(nValue != 0);
}
