// SPDX-License-Identifier: MIT
// The settings file as any damaged disk or hand may leave it. Loading must
// end in a usable record: the file's own image when it is whole and of our
// version, the defaults otherwise, and the save at the end must write exactly
// that image back, 644 bytes.
//
// Bytes behind the first 644 are ignored by the loader; this target takes the
// next 32 of them as the window's current rectangle and the desktop's, so
// that the remembered places are restored against every kind of screen.

#include "FuzzSupport.h"

#include "res/ResourceIds.h"
#include "settings/SnipSettings.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kImage = CSnipSettings::kImageSize;

// What a record reset to its defaults writes.
Bytes DefaultImage() {
    Bytes b(kImage, 0);
    b[0] = 15;
    b[36] = 100;
    const int32_t kParams[] = {0, 0, 0, 1, 30, 0, 0, 0, 0, 0, 4, 0, 1, 0, 0};
    for (size_t i = 0; i < 15; ++i)
        b[584 + 4 * i] = static_cast<uint8_t>(kParams[i]);
    return b;
}

int32_t Int32At(const uint8_t* p) { return static_cast<int32_t>(Le32(p)); }

SRect RectAt(const uint8_t* p) { return {Int32At(p), Int32At(p + 4), Int32At(p + 8), Int32At(p + 12)}; }

void RestoreBothPlaces(const CSnipSettings& settings, const SRect& rcWindow, const SRect& rcDesktop) {
    for (int nId : {IDD_MAIN, IDD_README}) {
        const std::optional<SRect> rc = settings.RestoreWindowPlacement(nId, rcWindow, rcDesktop);
        if (!rc)
            continue;
        // A window that fits the desktop is put wholly on it.
        const int64_t nWidth = int64_t{rcWindow.right} - rcWindow.left;
        const int64_t nHeight = int64_t{rcWindow.bottom} - rcWindow.top;
        if (rcDesktop.left == 0 && rcDesktop.top == 0 && nWidth >= 0 && nHeight >= 0 &&
            nWidth <= rcDesktop.right && nHeight <= rcDesktop.bottom) {
            FUZZ_CHECK(rc->left >= 0 && rc->top >= 0);
            FUZZ_CHECK(rc->right <= rcDesktop.right && rc->bottom <= rcDesktop.bottom);
            FUZZ_CHECK(int64_t{rc->right} - rc->left == nWidth);
            FUZZ_CHECK(int64_t{rc->bottom} - rc->top == nHeight);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const std::string strFolder = ScratchFolder() + "/";
    const std::string strFile = strFolder + "Snipwright.ini";
    FUZZ_CHECK(WriteWhole(strFile, pData, nSize));
    const bool bWhole = nSize >= kImage && Int32At(pData) == CSnipSettings::kCurrentVersion;
    const Bytes expected = bWhole ? Bytes(pData, pData + kImage) : DefaultImage();

    SRect rcWindow{100, 100, 500, 400};
    SRect rcDesktop{0, 0, 1920, 1080};
    if (nSize >= kImage + 32) {
        rcWindow = RectAt(pData + kImage);
        rcDesktop = RectAt(pData + kImage + 16);
    }

    std::string strLastFolder;
    {
        CSnipSettings settings(strFolder);
        FUZZ_CHECK(!settings.IsSettingsFileMissing());
        FUZZ_CHECK(settings.GetSettingsPath() == strFile);
        strLastFolder = settings.GetLastFolder();
        FUZZ_CHECK(strLastFolder.size() <= CSnipSettings::kLastFolderSize);
        FUZZ_CHECK(strLastFolder.find('\0') == std::string::npos);
        RestoreBothPlaces(settings, rcWindow, rcDesktop);
        (void)settings.GetCutParams();
    }
    FUZZ_CHECK(ReadWhole(strFile) == expected);

    // The remembered folder written back as the open dialog would: it fits,
    // it is a beginning of what was there, and it reads back the same.
    std::string strStored;
    {
        CSnipSettings settings(strFolder);
        settings.SetLastFolder(strLastFolder);
        strStored = settings.GetLastFolder();
        FUZZ_CHECK(strStored.size() < CSnipSettings::kLastFolderSize);
        FUZZ_CHECK(strLastFolder.compare(0, strStored.size(), strStored) == 0);
        settings.ResetCutParams();
    }
    const Bytes saved = ReadWhole(strFile);
    FUZZ_CHECK(saved.size() == kImage);
    {
        CSnipSettings settings(strFolder);
        FUZZ_CHECK(settings.GetLastFolder() == strStored);
        FUZZ_CHECK(settings.GetCutParams() == CutParamBlock());
    }
    EmptyFolder(ScratchFolder());
    return 0;
}
