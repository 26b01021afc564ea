// SPDX-License-Identifier: MIT
// The six times: fourteen up-down controls, their step rule and the six texts.
//
// The controls have no buddy: the time members hold the values, each
// control's position mirrors its member, and each group's text shows its
// members. The two tables below are the one place the groups and the
// controls are listed: the connections, the bindings, the exchange of the
// texts and the settings block are all made from them.
#include "ui/SnipDlg.h"

#include <QLabel>

#include <cstddef>
#include <iterator>

#include "ui/DataExchange.h"
#include "ui/SpinButtonCtrl.h"
#include "ui/TimeText.h"

namespace {

using TimeMember = int32_t CSnipDlg::*;

// One time group: its value static, its text member and its units. The
// groups without minutes have no minutes member.
struct STimeGroup {
    int nTextId;
    std::string CSnipDlg::*pText;
    TimeMember pMin;
    TimeMember pSec;
    TimeMember pMs;
};

enum ETimeGroup : size_t { kFrom, kLength, kHeadBlank, kFadeIn, kFadeOut, kTailBlank };

const STimeGroup kTimeGroups[] = {
    {IDC_FROM_TEXT, &CSnipDlg::m_strFromText, &CSnipDlg::m_nFromMin, &CSnipDlg::m_nFromSec, &CSnipDlg::m_nFromMs},
    {IDC_LENGTH_TEXT, &CSnipDlg::m_strLengthText, &CSnipDlg::m_nLengthMin, &CSnipDlg::m_nLengthSec,
     &CSnipDlg::m_nLengthMs},
    {IDC_HEAD_BLANK_TEXT, &CSnipDlg::m_strHeadBlankText, nullptr, &CSnipDlg::m_nHeadBlankSec,
     &CSnipDlg::m_nHeadBlankMs},
    {IDC_FADE_IN_TEXT, &CSnipDlg::m_strFadeInText, nullptr, &CSnipDlg::m_nFadeInSec, &CSnipDlg::m_nFadeInMs},
    {IDC_FADE_OUT_TEXT, &CSnipDlg::m_strFadeOutText, nullptr, &CSnipDlg::m_nFadeOutSec, &CSnipDlg::m_nFadeOutMs},
    {IDC_TAIL_BLANK_TEXT, &CSnipDlg::m_strTailBlankText, nullptr, &CSnipDlg::m_nTailBlankSec,
     &CSnipDlg::m_nTailBlankMs},
};

// One up-down control: the member bound to it, the time member it edits, the
// field of the settings block that member is loaded from and stored to, its
// upper bound (the lower is 0) and its group. Listed group by group, minutes
// before seconds before milliseconds: the order in which the controls are
// set up.
struct STimeControl {
    int nUpDownId;
    CSpinButtonCtrl* CSnipDlg::*pSpin;
    TimeMember pMember;
    int32_t CutParamBlock::*pField;
    int nUpper;
    ETimeGroup eGroup;
};

// From and length seconds stop at 59, the other seconds at 60: the short
// zones may take a whole minute.
const STimeControl kTimeControls[] = {
    {IDC_FROM_MIN, &CSnipDlg::m_spinFromMin, &CSnipDlg::m_nFromMin, &CutParamBlock::nFromMin, 60, kFrom},
    {IDC_FROM_SEC, &CSnipDlg::m_spinFromSec, &CSnipDlg::m_nFromSec, &CutParamBlock::nFromSec, 59, kFrom},
    {IDC_FROM_MS, &CSnipDlg::m_spinFromMs, &CSnipDlg::m_nFromMs, &CutParamBlock::nFromMs, 999, kFrom},
    {IDC_LENGTH_MIN, &CSnipDlg::m_spinLengthMin, &CSnipDlg::m_nLengthMin, &CutParamBlock::nLengthMin, 60, kLength},
    {IDC_LENGTH_SEC, &CSnipDlg::m_spinLengthSec, &CSnipDlg::m_nLengthSec, &CutParamBlock::nLengthSec, 59, kLength},
    {IDC_LENGTH_MS, &CSnipDlg::m_spinLengthMs, &CSnipDlg::m_nLengthMs, &CutParamBlock::nLengthMs, 999, kLength},
    {IDC_HEAD_BLANK_SEC, &CSnipDlg::m_spinHeadBlankSec, &CSnipDlg::m_nHeadBlankSec, &CutParamBlock::nHeadBlankSec, 60,
     kHeadBlank},
    {IDC_HEAD_BLANK_MS, &CSnipDlg::m_spinHeadBlankMs, &CSnipDlg::m_nHeadBlankMs, &CutParamBlock::nHeadBlankMs, 999,
     kHeadBlank},
    {IDC_FADE_IN_SEC, &CSnipDlg::m_spinFadeInSec, &CSnipDlg::m_nFadeInSec, &CutParamBlock::nFadeInSec, 60, kFadeIn},
    {IDC_FADE_IN_MS, &CSnipDlg::m_spinFadeInMs, &CSnipDlg::m_nFadeInMs, &CutParamBlock::nFadeInMs, 999, kFadeIn},
    {IDC_FADE_OUT_SEC, &CSnipDlg::m_spinFadeOutSec, &CSnipDlg::m_nFadeOutSec, &CutParamBlock::nFadeOutSec, 60,
     kFadeOut},
    {IDC_FADE_OUT_MS, &CSnipDlg::m_spinFadeOutMs, &CSnipDlg::m_nFadeOutMs, &CutParamBlock::nFadeOutMs, 999, kFadeOut},
    {IDC_TAIL_BLANK_SEC, &CSnipDlg::m_spinTailBlankSec, &CSnipDlg::m_nTailBlankSec, &CutParamBlock::nTailBlankSec, 60,
     kTailBlank},
    {IDC_TAIL_BLANK_MS, &CSnipDlg::m_spinTailBlankMs, &CSnipDlg::m_nTailBlankMs, &CutParamBlock::nTailBlankMs, 999,
     kTailBlank},
};

std::string GroupText(const CSnipDlg& dlg, const STimeGroup& group) {
    const std::optional<int32_t> nMin = group.pMin ? std::optional<int32_t>(dlg.*group.pMin) : std::nullopt;
    return FormatTimeText(nMin, dlg.*group.pSec, dlg.*group.pMs);
}

// Members from the block, every control's range and position from the
// members, and the six text members; the statics are left to the caller.
void SetUpTimeControls(CSnipDlg& dlg, const CutParamBlock& params) {
    for (const STimeControl& control : kTimeControls) {
        dlg.*control.pMember = params.*control.pField;
        if (CSpinButtonCtrl* pSpin = dlg.*control.pSpin) {
            pSpin->SetRange(0, control.nUpper);
            // A stored value outside the range is held at the nearest bound by
            // the control; the member keeps it until a step changes it.
            pSpin->SetPos(dlg.*control.pMember & 0xFFFF);
            pSpin->update();
        }
    }
    for (const STimeGroup& group : kTimeGroups)
        dlg.*group.pText = GroupText(dlg, group);
}

void ShowGroupText(CSnipDlg& dlg, const STimeGroup& group) {
    if (auto* pStatic = qobject_cast<QLabel*>(dlg.GetDlgItem(group.nTextId)))
        pStatic->setText(QString::fromStdString(dlg.*group.pText));
}

// The one rule of every up-down control: a step that would leave the
// control's range is refused whole (1); any other step sets the member and
// the group's text (0). Units never carry into one another.
int OnDeltaposTime(CSnipDlg& dlg, const STimeControl& control, const SUpDownNotify& nm) {
    CSpinButtonCtrl* pSpin = dlg.*control.pSpin;
    if (!pSpin)
        return 1;
    int nLower = 0;
    int nUpper = 0;
    pSpin->GetRange(nLower, nUpper);
    const int nNew = nm.iPos + nm.iDelta;
    if ((nm.iDelta < 0 && nNew < nLower) || (nm.iDelta > 0 && nNew > nUpper))
        return 1;

    dlg.*control.pMember = nNew;
    const STimeGroup& group = kTimeGroups[control.eGroup];
    dlg.*group.pText = GroupText(dlg, group);
    ShowGroupText(dlg, group);
    pSpin->update();
    dlg.OnTimesChanged();
    return 0;
}

}  // namespace

// Each control's step comes to the rule with the control's own row. Each
// control is read out with its group's time, and the left and right arrows
// go from unit to unit within the group.
void CSnipDlg::ConnectTimeControls() {
    // The row before the first wraps past the end: none.
    auto inGroupOf = [this](const STimeControl& control, size_t nRow) -> QWidget* {
        if (nRow >= std::size(kTimeControls) || kTimeControls[nRow].eGroup != control.eGroup)
            return nullptr;
        return GetDlgItem(kTimeControls[nRow].nUpDownId);
    };
    for (size_t i = 0; i < std::size(kTimeControls); ++i) {
        const STimeControl& control = kTimeControls[i];
        auto* pSpin = GetDlgItemAs<CSpinButtonCtrl>(this, control.nUpDownId);
        if (!pSpin)
            continue;
        pSpin->SetDeltaPosHandler([this, &control](const SUpDownNotify& nm) { return OnDeltaposTime(*this, control, nm); });
        pSpin->SetDescribedBy(GetDlgItem(kTimeGroups[control.eGroup].nTextId));
        pSpin->SetNeighbours(inGroupOf(control, i - 1), inGroupOf(control, i + 1));
    }
}

bool CSnipDlg::focusNextPrevChild(bool bNext) {
    // The group's first unit of the unit with the focus; none outside the groups.
    const QWidget* pFocus = focusWidget();
    QWidget* pGroupStop = nullptr;
    for (size_t i = 0; i < std::size(kTimeControls) && !pGroupStop; ++i) {
        if (pFocus && GetDlgItem(kTimeControls[i].nUpDownId) == pFocus) {
            size_t nFirst = i;
            while (nFirst > 0 && kTimeControls[nFirst - 1].eGroup == kTimeControls[i].eGroup)
                --nFirst;
            pGroupStop = GetDlgItem(kTimeControls[nFirst].nUpDownId);
        }
    }
    if (!pGroupStop || pGroupStop == pFocus)
        return CModelessDlg::focusNextPrevChild(bNext);
    // The other units lie in the focus chain where they were made, not where
    // Tab goes: the next tab stop is looked for from the group's first.
    for (QWidget* p = bNext ? pGroupStop->nextInFocusChain() : pGroupStop->previousInFocusChain(); p != pGroupStop;
         p = bNext ? p->nextInFocusChain() : p->previousInFocusChain()) {
        if ((p->focusPolicy() & Qt::TabFocus) && p->window() == this && p->isVisibleTo(this) && p->isEnabled()) {
            p->setFocus(bNext ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void CSnipDlg::ExchangeTimeControls(CDataExchange* pDX) {
    for (const STimeControl& control : kTimeControls)
        DDX_Control(*this, control.nUpDownId, this->*control.pSpin);
    for (const STimeGroup& group : kTimeGroups)
        DDX_Text(pDX, GetDlgItem(group.nTextId), this->*group.pText);
}

CutParamBlock CSnipDlg::CurrentCutParams() const {
    CutParamBlock params;
    for (const STimeControl& control : kTimeControls)
        params.*control.pField = this->*control.pMember;
    params.nReplace = m_bReplace ? kReplaceOn : 0;
    return params;
}

void CSnipDlg::LoadTimeControls(const CutParamBlock& params) {
    SetUpTimeControls(*this, params);
    UpdateData(false);
}

// Back to the default times. Only the time controls and texts are loaded
// again: the prefix, the suffix and the replace box are the user's input and
// keep what they show.
void CSnipDlg::OnInitialize() {
    SetUpTimeControls(*this, m_settings.ResetCutParams());
    for (const STimeGroup& group : kTimeGroups)
        ShowGroupText(*this, group);
    OnTimesChanged();
}
