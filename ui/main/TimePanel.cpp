// SPDX-License-Identifier: MIT
#include "ui/main/TimePanel.h"

#include <QLabel>

#include <iterator>
#include <optional>

#include "res/ResourceIds.h"
#include "res/Strings.h"
#include "ui/kit/DataExchange.h"
#include "ui/kit/DialogBuilder.h"
#include "ui/widgets/SpinButtonCtrl.h"
#include "ui/widgets/TimeText.h"

namespace {

using B = CutParamBlock;

// One time group: its time, its value static, and the title of its group box,
// which also begins the name each of its units is read out by.
struct STimeGroup {
    uint32_t SCutTimes::*pTime;
    int nTextId;
    int nTitleId;
};

const STimeGroup kGroups[kTimeGroups] = {
    {&SCutTimes::dwFrom, IDC_FROM_TEXT, IDS_FROM_GROUP},
    {&SCutTimes::dwLength, IDC_LENGTH_TEXT, IDS_LENGTH_GROUP},
    {&SCutTimes::dwHeadBlank, IDC_HEAD_BLANK_TEXT, IDS_HEAD_BLANK_GROUP},
    {&SCutTimes::dwFadeIn, IDC_FADE_IN_TEXT, IDS_FADE_IN_GROUP},
    {&SCutTimes::dwFadeOut, IDC_FADE_OUT_TEXT, IDS_FADE_OUT_GROUP},
    {&SCutTimes::dwTailBlank, IDC_TAIL_BLANK_TEXT, IDS_TAIL_BLANK_GROUP},
};

// How a unit ends its control's name, by ETimeUnit: "from, seconds".
const int kUnitNameIds[kTimeUnitCount] = {IDS_ACC_MINUTES, IDS_ACC_SECONDS, IDS_ACC_MILLISECONDS};

// One up-down control, for the row of kTimeFields of the same index: its
// field, its control and its upper bound (the lower is 0). Rows follow the
// block's fields, which is the order in which the controls are set up and
// within a group the order of the left and right arrows.
struct STimeControl {
    int32_t CutParamBlock::*pField;
    int nUpDownId;
    int nUpper;
};

// From and length seconds stop at 59, the other seconds at 60: the short
// zones may take a whole minute.
constexpr STimeControl kControls[] = {
    {&B::nFromMin, IDC_FROM_MIN, 60},
    {&B::nFromSec, IDC_FROM_SEC, 59},
    {&B::nFromMs, IDC_FROM_MS, 999},
    {&B::nLengthMin, IDC_LENGTH_MIN, 60},
    {&B::nLengthSec, IDC_LENGTH_SEC, 59},
    {&B::nLengthMs, IDC_LENGTH_MS, 999},
    {&B::nHeadBlankSec, IDC_HEAD_BLANK_SEC, 60},
    {&B::nHeadBlankMs, IDC_HEAD_BLANK_MS, 999},
    {&B::nFadeInSec, IDC_FADE_IN_SEC, 60},
    {&B::nFadeInMs, IDC_FADE_IN_MS, 999},
    {&B::nFadeOutSec, IDC_FADE_OUT_SEC, 60},
    {&B::nFadeOutMs, IDC_FADE_OUT_MS, 999},
    {&B::nTailBlankSec, IDC_TAIL_BLANK_SEC, 60},
    {&B::nTailBlankMs, IDC_TAIL_BLANK_MS, 999},
};

constexpr bool ControlsFollowTheFields() {
    if (std::size(kControls) != kTimeFieldCount)
        return false;
    for (size_t i = 0; i < kTimeFieldCount; ++i) {
        if (kControls[i].pField != kTimeFields[i].pField)
            return false;
    }
    return true;
}
static_assert(ControlsFollowTheFields(), "a control for each unit value, in the block's order");

ETimeGroup GroupOf(size_t nRow) {
    size_t g = 0;
    while (g + 1 < kTimeGroups && kGroups[g].pTime != kTimeFields[nRow].pTime)
        ++g;
    return static_cast<ETimeGroup>(g);
}

bool SameGroup(size_t nRow, size_t nOther) {
    return nOther < kTimeFieldCount && kTimeFields[nOther].pTime == kTimeFields[nRow].pTime;
}

// The step rule's one refusal: a step that would leave the control's range.
bool IsStepRefused(const CSpinButtonCtrl& spin, int iPos, int iDelta) {
    int nLower = 0;
    int nUpper = 0;
    spin.GetRange(nLower, nUpper);
    const int nNew = iPos + iDelta;
    return (iDelta < 0 && nNew < nLower) || (iDelta > 0 && nNew > nUpper);
}

}  // namespace

// Each control's step comes to the rule with the control's own row. Each
// control is named by its group and unit and read out with its group's time,
// and the left and right arrows go from unit to unit within the group.
CTimePanel::CTimePanel(QWidget& dlg) : QObject(&dlg), m_dlg(dlg) {
    // The row before the first wraps past the end: none.
    auto inGroupOf = [this](size_t nRow, size_t nOther) -> QWidget* {
        return SameGroup(nRow, nOther) ? GetDlgItem(&m_dlg, kControls[nOther].nUpDownId) : nullptr;
    };
    for (size_t i = 0; i < kTimeFieldCount; ++i) {
        auto* pSpin = GetDlgItemAs<CSpinButtonCtrl>(&m_dlg, kControls[i].nUpDownId);
        if (!pSpin)
            continue;
        const STimeGroup& group = kGroups[GroupOf(i)];
        pSpin->SetDeltaPosHandler([this, i](const SUpDownNotify& nm) { return OnDeltaPos(i, nm.iPos, nm.iDelta); });
        pSpin->setAccessibleName(QString::fromStdString(LoadResString(
            IDS_ACC_TIME_UNIT, {LoadResString(group.nTitleId), LoadResString(kUnitNameIds[kTimeFields[i].eUnit])})));
        pSpin->SetDescribedBy(GetDlgItem(&m_dlg, group.nTextId));
        pSpin->SetNeighbours(inGroupOf(i, i - 1), inGroupOf(i, i + 1));
    }
    // The units may be written in characters the window's font lacks ("分",
    // "ﾐﾘ秒" in a Latin font).
    const QString strSample = QString::fromStdString(FormatTimeText(0, 0, 0));
    for (const STimeGroup& group : kGroups) {
        if (QWidget* pText = GetDlgItem(&m_dlg, group.nTextId))
            DrawBorrowedGlyphsUnhinted(pText, strSample);
    }
}

// The one rule of every up-down control: a step that would leave the
// control's range is refused whole (1); any other step sets the value and
// the group's text (0). Units never carry into one another.
int CTimePanel::OnDeltaPos(size_t nRow, int iPos, int iDelta) {
    CSpinButtonCtrl* pSpin = m_spins[nRow];
    if (!pSpin || IsStepRefused(*pSpin, iPos, iDelta))
        return 1;

    m_values.*kTimeFields[nRow].pField = iPos + iDelta;
    const ETimeGroup eGroup = GroupOf(nRow);
    UpdateText(eGroup);
    ShowText(eGroup);
    pSpin->update();
    emit TimesChanged();
    return 0;
}

// The time in the group's units, each taking all it can of what the larger
// ones leave, as its text would read it; each unit then as one step of its
// control from where it stands.
bool CTimePanel::SetGroupTime(ETimeGroup eGroup, uint32_t dwMs) {
    auto inGroup = [eGroup](size_t nRow) { return kTimeFields[nRow].pTime == kGroups[eGroup].pTime; };
    CutParamBlock wanted = m_values;
    uint32_t dwLeft = dwMs;
    for (size_t i = 0; i < kTimeFieldCount; ++i) {
        if (!inGroup(i))
            continue;
        const uint32_t dwUnitMs = kMsPerUnit[kTimeFields[i].eUnit];
        const auto nValue = static_cast<int>(dwLeft / dwUnitMs);
        dwLeft %= dwUnitMs;
        const CSpinButtonCtrl* pSpin = m_spins[i];
        if (!pSpin || IsStepRefused(*pSpin, pSpin->GetPos(), nValue - pSpin->GetPos()))
            return false;
        wanted.*kTimeFields[i].pField = nValue;
    }
    if (IsLengthBelowZones(ComputeCutTimes(wanted)))
        return false;
    if (wanted == m_values)
        return true;
    m_values = wanted;
    for (size_t i = 0; i < kTimeFieldCount; ++i) {
        if (inGroup(i))
            m_spins[i]->SetPos(m_values.*kTimeFields[i].pField);
    }
    UpdateText(eGroup);
    ShowText(eGroup);
    emit TimesChanged();
    return true;
}

void CTimePanel::UpdateText(ETimeGroup eGroup) {
    std::optional<int32_t> nUnits[kTimeUnitCount];  // a group may lack minutes
    for (const STimeField& f : kTimeFields) {
        if (f.pTime == kGroups[eGroup].pTime)
            nUnits[f.eUnit] = m_values.*f.pField;
    }
    m_strTexts[eGroup] = FormatTimeText(nUnits[kMinutes], nUnits[kSeconds].value_or(0), nUnits[kMilliseconds].value_or(0));
}

void CTimePanel::ShowText(ETimeGroup eGroup) const {
    if (auto* pStatic = GetDlgItemAs<QLabel>(&m_dlg, kGroups[eGroup].nTextId))
        pStatic->setText(QString::fromStdString(m_strTexts[eGroup]));
}

void CTimePanel::Load(const CutParamBlock& params) {
    m_values = params;
    m_values.nReplace = 0;
    for (size_t i = 0; i < kTimeFieldCount; ++i) {
        if (CSpinButtonCtrl* pSpin = m_spins[i]) {
            pSpin->SetRange(0, kControls[i].nUpper);
            // A stored value outside the range is held at the nearest bound by
            // the control; the value is kept until a step changes it.
            pSpin->SetPos(m_values.*kTimeFields[i].pField & 0xFFFF);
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
    for (size_t i = 0; i < kTimeFieldCount; ++i)
        DDX_Control(m_dlg, kControls[i].nUpDownId, m_spins[i]);
    for (size_t g = 0; g < kTimeGroups; ++g)
        DDX_Text(pDX, GetDlgItem(&m_dlg, kGroups[g].nTextId), m_strTexts[g]);
}

QWidget* CTimePanel::GroupStopOf(const QWidget* pFocus) const {
    if (!pFocus)
        return nullptr;
    for (size_t i = 0; i < kTimeFieldCount; ++i) {
        if (GetDlgItem(&m_dlg, kControls[i].nUpDownId) != pFocus)
            continue;
        size_t nFirst = i;
        while (SameGroup(i, nFirst - 1))
            --nFirst;
        return GetDlgItem(&m_dlg, kControls[nFirst].nUpDownId);
    }
    return nullptr;
}
