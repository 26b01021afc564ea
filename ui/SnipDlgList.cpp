// The source list: adding files through the open dialog, removing, clearing.
#include "ui/SnipDlg.h"

void CSnipDlg::OnAddFiles() {}

void CSnipDlg::OnRemove() {}

void CSnipDlg::OnDblclkSourceList() {}

void CSnipDlg::OnClear() {}
