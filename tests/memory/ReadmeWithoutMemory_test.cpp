// SPDX-License-Identifier: MIT
// The readme viewer when memory runs out. The program's allocations are
// replaced here, with one that can be made to fail, which is why this test
// is a program of its own.
#include <QList>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "res/ResourceIds.h"
#include "res/Strings.h"
#include "support/WavFixture.h"
#include "ui/help/ReadmeDlg.h"
#include "ui/kit/Resources.h"
#include "ui/testing/MainWindowFixture.h"
#include "ui/testing/UiApp.h"

// The next allocation after FailNextAllocation() fails, as when memory has run out.
namespace {
bool g_bFailNextAllocation = false;
void FailNextAllocation() { g_bFailNextAllocation = true; }
}  // namespace

void* operator new(std::size_t nSize) {
    if (g_bFailNextAllocation) {
        g_bFailNextAllocation = false;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(nSize ? nSize : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too (std::stable_sort's buffer takes one), so that every
// block is freed by the allocator that gave it.
void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(nSize);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

TEST(ReadmeWithoutMemory, TheMainWindowSaysSoAndOpensNoViewer) {
    UiApp();
    CMainWindowFixture window;
    window.StoreSettings([](CSnipSettings&) {});
    WriteBytes(window.ProgramFolder() + "readmesnw.txt", {'x', '\n'});
    CSnipDlg& dlg = window.Open();
    std::string strFileName = "readmesnw.txt";
    std::string strCaption = LoadResString(IDS_README_CAPTION);
    FailNextAllocation();
    dlg.OpenReadme(std::move(strFileName), std::move(strCaption));
    EXPECT_EQ(dlg.m_pReadmeDlg, nullptr);
    EXPECT_TRUE(dlg.findChildren<CReadmeDlg*>().isEmpty());
    const std::vector<SMessageBoxSeen>& boxes = window.m_seam.m_boxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].pOwner, &dlg);
    EXPECT_EQ(boxes[0].strCaption, LoadStringResource(IDS_ERROR_CAPTION));
    EXPECT_EQ(boxes[0].strText.toStdString(), LoadResString(IDS_OUT_OF_MEMORY));
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok);

    window.Click(IDC_README);  // memory again: the viewer opens
    EXPECT_NE(dlg.m_pReadmeDlg, nullptr);
}

}  // namespace
