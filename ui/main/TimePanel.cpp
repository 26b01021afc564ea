// SPDX-License-Identifier: MIT
#include "ui/main/TimePanel.h"

#include <QLabel>

#include <iterator>
#include <optional>

#include "res/ResourceIds.h"
#include "ui/kit/DataExchange.h"
#include "ui/kit/DialogBuilder.h"
#include "ui/widgets/SpinButtonCtrl.h"
#include "ui/widgets/TimeText.h"

namespace {

// One time group: its value static and its units' rows. The groups without
// minutes have no minutes row.
struct STimeGroup {
    int nTextId;
    std::optional<ETimeUnit> eMin;
    ETimeUnit eSec;
    ETimeUnit eMs;
};

const STimeGroup kGroups[kTimeGroups] = {
    {IDC_FROM_TEXT, kFromMin, kFromSec, kFromMs},
    {IDC_LENGTH_TEXT, kLengthMin, kLengthSec, kLengthMs},
    {IDC_HEAD_BLANK_TEXT, std::nullopt, kHeadBlankSec, kHeadBlankMs},
    {IDC_FADE_IN_TEXT, std::nullopt, kFadeInSec, kFadeInMs},
    {IDC_FADE_OUT_TEXT, std::nullopt, kFadeOutSec, kFadeOutMs},
    {IDC_TAIL_BLANK_TEXT, std::nullopt, kTailBlankSec, kTailBlankMs},
};

// One up-down control, a row of ETimeUnit: its control, its upper bound
// (the lower is 0) and its group. Listed group by group, minutes before
// seconds before milliseconds, in the order of the settings block's fields
// (kCutParamFields): the order in which the controls are set up.
struct STimeControl {
    int nUpDownId;
    int nUpper;
    ETimeGroup eGroup;
};

// From and length seconds stop at 59, the other seconds at 60: the short
// zones may take a whole minute.
const STimeControl kControls[kTimeUnits] = {
    {IDC_FROM_MIN, 60, kFrom},
    {IDC_FROM_SEC, 59, kFrom},
    {IDC_FROM_MS, 999, kFrom},
    {IDC_LENGTH_MIN, 60, kLength},
    {IDC_LENGTH_SEC, 59, kLength},
    {IDC_LENGTH_MS, 999, kLength},
    {IDC_HEAD_BLANK_SEC, 60, kHeadBlank},
    {IDC_HEAD_BLANK_MS, 999, kHeadBlank},
    {IDC_FADE_IN_SEC, 60, kFadeIn},
    {IDC_FADE_IN_MS, 999, kFadeIn},
    {IDC_FADE_OUT_SEC, 60, kFadeOut},
    {IDC_FADE_OUT_MS, 999, kFadeOut},
    {IDC_TAIL_BLANK_SEC, 60, kTailBlank},
    {IDC_TAIL_BLANK_MS, 999, kTailBlank},
};
// The block's fields go on past the times with the replace flag.
static_assert(std::size(kControls) < std::size(kCutParamFields));

}  // namespace

// Each control's step comes to the rule with the control's own row. Each
// control is read out with its group's time, and the left and right arrows
// go from unit to unit within the group.
CTimePanel::CTimePanel(QWidget& dlg) : QObject(&dlg), m_dlg(dlg) {
    // The row before the first wraps past the end: none.
    auto inGroupOf = [this](const STimeControl& control, size_t nRow) -> QWidget* {
        if (nRow >= std::size(kControls) || kControls[nRow].eGroup != control.eGroup)
            return nullptr;
        return GetDlgItem(&m_dlg, kControls[nRow].nUpDownId);
    };
    for (size_t i = 0; i < std::size(kControls); ++i) {
        const STimeControl& control = kControls[i];
        auto* pSpin = GetDlgItemAs<CSpinButtonCtrl>(&m_dlg, control.nUpDownId);
        if (!pSpin)
            continue;
        pSpin->SetDeltaPosHandler([this, i](const SUpDownNotify& nm) { return OnDeltaPos(i, nm.iPos, nm.iDelta); });
        pSpin->SetDescribedBy(GetDlgItem(&m_dlg, kGroups[control.eGroup].nTextId));
        pSpin->SetNeighbours(inGroupOf(control, i - 1), inGroupOf(control, i + 1));
    }
}

// The one rule of every up-down control: a step that would leave the
// control's range is refused whole (1); any other step sets the value and
// the group's text (0). Units never carry into one another.
int CTimePanel::OnDeltaPos(size_t nRow, int iPos, int iDelta) {
    CSpinButtonCtrl* pSpin = m_spins[nRow];
    if (!pSpin)
        return 1;
    int nLower = 0;
    int nUpper = 0;
    pSpin->GetRange(nLower, nUpper);
    const int nNew = iPos + iDelta;
    if ((iDelta < 0 && nNew < nLower) || (iDelta > 0 && nNew > nUpper))
        return 1;

    m_nValues[nRow] = nNew;
    const ETimeGroup eGroup = kControls[nRow].eGroup;
    UpdateText(eGroup);
    ShowText(eGroup);
    pSpin->update();
    emit TimesChanged();
    return 0;
}

void CTimePanel::UpdateText(ETimeGroup eGroup) {
    const STimeGroup& group = kGroups[eGroup];
    const std::optional<int32_t> nMin = group.eMin ? std::optional<int32_t>(m_nValues[*group.eMin]) : std::nullopt;
    m_strTexts[eGroup] = FormatTimeText(nMin, m_nValues[group.eSec], m_nValues[group.eMs]);
}

void CTimePanel::ShowText(ETimeGroup eGroup) const {
    if (auto* pStatic = GetDlgItemAs<QLabel>(&m_dlg, kGroups[eGroup].nTextId))
        pStatic->setText(QString::fromStdString(m_strTexts[eGroup]));
}

void CTimePanel::Load(const CutParamBlock& params) {
    for (size_t i = 0; i < std::size(kControls); ++i) {
        m_nValues[i] = params.*kCutParamFields[i];
        if (CSpinButtonCtrl* pSpin = m_spins[i]) {
            pSpin->SetRange(0, kControls[i].nUpper);
            // A stored value outside the range is held at the nearest bound by
            // the control; the value is kept until a step changes it.
            pSpin->SetPos(m_nValues[i] & 0xFFFF);
            pSpin->update();
        }
    }
    for (size_t g = 0; g < kTimeGroups; ++g)
        UpdateText(static_cast<ETimeGroup>(g));
}

void CTimePanel::Initialize(const CutParamBlock& defaults) {
    Load(defaults);
    for (size_t g = 0; g < kTimeGroups; ++g)
        ShowText(static_cast<ETimeGroup>(g));
    emit TimesChanged();
}

void CTimePanel::Exchange(CDataExchange* pDX) {
    for (size_t i = 0; i < std::size(kControls); ++i)
        DDX_Control(m_dlg, kControls[i].nUpDownId, m_spins[i]);
    for (size_t g = 0; g < kTimeGroups; ++g)
        DDX_Text(pDX, GetDlgItem(&m_dlg, kGroups[g].nTextId), m_strTexts[g]);
}

CutParamBlock CTimePanel::Params() const {
    CutParamBlock params;
    for (size_t i = 0; i < std::size(kControls); ++i)
        params.*kCutParamFields[i] = m_nValues[i];
    params.nReplace = 0;
    return params;
}

QWidget* CTimePanel::GroupStopOf(const QWidget* pFocus) const {
    if (!pFocus)
        return nullptr;
    for (size_t i = 0; i < std::size(kControls); ++i) {
        if (GetDlgItem(&m_dlg, kControls[i].nUpDownId) != pFocus)
            continue;
        size_t nFirst = i;
        while (nFirst > 0 && kControls[nFirst - 1].eGroup == kControls[i].eGroup)
            --nFirst;
        return GetDlgItem(&m_dlg, kControls[nFirst].nUpDownId);
    }
    return nullptr;
}
