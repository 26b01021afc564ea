// SPDX-License-Identifier: MIT
#pragma once
// The six times of the main window: fourteen up-down controls, their step
// rule and the six texts that show them, and the times they make.
//
// The controls have no buddy: the panel holds the values, each control's
// position mirrors its value, and each group's text shows its values. The
// tables in TimePanel.cpp are the one place the groups and the controls are
// listed: the connections, the bindings, the exchange of the texts and the
// settings block are all made from them. The controls and texts stay the
// window's own children, where the template puts them: the panel adds no
// node to what assistive technology reads and no stop to the focus chain.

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

// The fourteen units, in the order of the settings block's fields: the rows
// of the panel's table.
enum ETimeUnit : size_t {
    kFromMin,
    kFromSec,
    kFromMs,
    kLengthMin,
    kLengthSec,
    kLengthMs,
    kHeadBlankSec,
    kHeadBlankMs,
    kFadeInSec,
    kFadeInMs,
    kFadeOutSec,
    kFadeOutMs,
    kTailBlankSec,
    kTailBlankMs,
    kTimeUnits
};

// The six groups, each a row of the table of texts.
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
    // The fourteen values as the settings block holds them (its replace
    // field 0).
    CutParamBlock Params() const;
    SCutTimes Times() const { return ComputeCutTimes(Params()); }

    // The first unit of the group pFocus is a unit of; nullptr outside the
    // groups. Tab goes on from there.
    QWidget* GroupStopOf(const QWidget* pFocus) const;

    // The fourteen values in whole units; units do not carry: 75 seconds
    // are simply 75 seconds. The controls, bound at the first exchange. The
    // six texts.
    std::array<int32_t, kTimeUnits> m_nValues{};
    std::array<CSpinButtonCtrl*, kTimeUnits> m_spins{};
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
