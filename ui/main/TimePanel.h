// SPDX-License-Identifier: MIT
#pragma once
// The six times of the main window: an up-down control per unit, their step
// rule and names, the six texts that show them, and the times they make.
//
// The controls have no buddy: the panel holds the values, each control's
// position mirrors its value, and each group's text shows its values. The
// units are the rows of the settings block's kTimeFields; the tables in
// TimePanel.cpp give each row its control and each group its text. The
// connections, the bindings, the names read out, the exchange of the texts
// and the settings block are all made from these. The controls and texts
// stay the window's own children, where the template puts them: the panel
// adds no node to what assistive technology reads and no stop to the focus
// chain.

#include <QObject>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/CutTimes.h"
#include "settings/CutParams.h"

class CSpinButtonCtrl;
class QWidget;
struct CDataExchange;

// The six groups, in the order of the times (SCutTimes), each a row of the
// table of texts.
enum ETimeGroup : size_t { kFrom, kLength, kHeadBlank, kFadeIn, kFadeOut, kTailBlank, kTimeGroups };

class CTimePanel : public QObject {
    Q_OBJECT
public:
    // Wires the controls of dlg (built from its template) to the step rule.
    explicit CTimePanel(QWidget& dlg);

    // Binds the controls on the first call, and moves the six texts to
    // their statics (loading) or from them (saving).
    void Exchange(CDataExchange* pDX);
    // The values from the block, every control's range and position from
    // them, and the six texts; the statics are left to the next exchange.
    void Load(const CutParamBlock& params);
    // Back to the given default times, shown at once; tells TimesChanged.
    void Initialize(const CutParamBlock& defaults);
    // The values as the settings block holds them (its replace field 0).
    CutParamBlock Params() const { return m_values; }
    SCutTimes Times() const { return ComputeCutTimes(Params()); }
    // Sets a group's time as a whole, by the rule of a step: written in the
    // group's units, each must be a step its control takes, and the four
    // zones must stay inside the length; else nothing changes and false
    // comes back. Tells TimesChanged once when a value changed.
    bool SetGroupTime(ETimeGroup eGroup, uint32_t dwMs);

    // The first unit of the group pFocus is a unit of; nullptr outside the
    // groups. Tab goes on from there.
    QWidget* GroupStopOf(const QWidget* pFocus) const;

    // The values in whole units, as the block's unit fields (its replace
    // field 0); units do not carry: 75 seconds are simply 75 seconds. The
    // controls, a row of kTimeFields each, bound at the first exchange. The
    // six texts.
    CutParamBlock m_values;
    std::array<CSpinButtonCtrl*, kTimeFieldCount> m_spins{};
    std::array<std::string, kTimeGroups> m_strTexts;

signals:
    // A step or Initialize changed a time.
    void TimesChanged();

private:
    // The one rule of every up-down control (see TimePanel.cpp).
    int OnDeltaPos(size_t nRow, int iPos, int iDelta);
    void UpdateText(ETimeGroup eGroup);
    void ShowText(ETimeGroup eGroup) const;

    QWidget& m_dlg;
};
