// SPDX-License-Identifier: MIT
#pragma once
// The exchange between a dialog's controls and its members: one call per
// control, in either direction.

#include <QWidget>

#include <cstdint>
#include <string>

#include "ui/kit/DialogBuilder.h"

// What one exchange does.
struct CDataExchange {
    bool m_bSaveAndValidate = false;  // controls to members; else members to controls
    bool m_bFailed = false;
};

// Binds a member to its control once, at the first exchange.
template <class T>
void DDX_Control(const QWidget& dlg, int nId, T*& pMember) {
    if (!pMember)
        pMember = GetDlgItemAs<T>(&dlg, nId);
}

// The text of an edit or a static.
void DDX_Text(CDataExchange* pDX, QWidget* pControl, std::string& strValue);
// Loading sets the edit's limit in bytes; saving refuses a longer text.
void DDV_MaxChars(CDataExchange* pDX, QWidget* pControl, const std::string& strValue, int nMaxBytes);
// A check box as 0 or 1.
void DDX_Check(CDataExchange* pDX, QWidget* pControl, int32_t& nValue);
