// The six times: fourteen up-down controls, their step rule and the six texts.
#include "ui/SnipDlg.h"

std::string CSnipDlg::FormatTimeText(int32_t, int32_t, int32_t, int32_t) const { return std::string(); }

void CSnipDlg::LoadTimeControls(const CutParamBlock& params) {
    m_nFromMin = params.nFromMin;
    m_nFromSec = params.nFromSec;
    m_nFromMs = params.nFromMs;
    m_nLengthMin = params.nLengthMin;
    m_nLengthSec = params.nLengthSec;
    m_nLengthMs = params.nLengthMs;
    m_nHeadBlankSec = params.nHeadBlankSec;
    m_nHeadBlankMs = params.nHeadBlankMs;
    m_nFadeInSec = params.nFadeInSec;
    m_nFadeInMs = params.nFadeInMs;
    m_nFadeOutSec = params.nFadeOutSec;
    m_nFadeOutMs = params.nFadeOutMs;
    m_nTailBlankSec = params.nTailBlankSec;
    m_nTailBlankMs = params.nTailBlankMs;
    UpdateData(false);
}

void CSnipDlg::OnInitialize() {}

int CSnipDlg::OnDeltaposFromMin(const SUpDownNotify&) { return 0; }
int CSnipDlg::OnDeltaposFromSec(const SUpDownNotify&) { return 0; }
int CSnipDlg::OnDeltaposFromMs(const SUpDownNotify&) { return 0; }
int CSnipDlg::OnDeltaposLengthMin(const SUpDownNotify&) { return 0; }
int CSnipDlg::OnDeltaposLengthSec(const SUpDownNotify&) { return 0; }
int CSnipDlg::OnDeltaposLengthMs(const SUpDownNotify&) { return 0; }
int CSnipDlg::OnDeltaposHeadBlankSec(const SUpDownNotify&) { return 0; }
int CSnipDlg::OnDeltaposHeadBlankMs(const SUpDownNotify&) { return 0; }
int CSnipDlg::OnDeltaposFadeInSec(const SUpDownNotify&) { return 0; }
int CSnipDlg::OnDeltaposFadeInMs(const SUpDownNotify&) { return 0; }
int CSnipDlg::OnDeltaposFadeOutSec(const SUpDownNotify&) { return 0; }
int CSnipDlg::OnDeltaposFadeOutMs(const SUpDownNotify&) { return 0; }
int CSnipDlg::OnDeltaposTailBlankSec(const SUpDownNotify&) { return 0; }
int CSnipDlg::OnDeltaposTailBlankMs(const SUpDownNotify&) { return 0; }
