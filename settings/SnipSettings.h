// SPDX-License-Identifier: MIT
#pragma once
// Everything that survives between runs: the times, the replace flag, the
// folder the open dialog last used and the places of the two lasting windows.
// Built at start from the settings file, written back when destroyed; in
// between only memory changes. The file lies in the program folder, or in the
// user's settings folder when an installed program cannot write beside itself
// or keeps it there already (settings/SettingsPlace.h). A file that cannot be
// read, and a link to anything but a settings image, are never overwritten.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Folders.h"
#include "settings/CutParams.h"
#include "settings/Rect.h"

class CSnipSettings {
public:
    static constexpr int32_t kCurrentVersion = 15;
    static constexpr size_t kImageSize = 644;      // bytes of the settings file
    static constexpr size_t kLastFolderSize = 512; // text and its NUL

    // Finds the program folder of the running executable and the user's
    // settings folder, picks the settings file, then loads.
    CSnipSettings();
    // Takes strProgramFolder (ending in '/', or empty for the current folder)
    // as the program folder, keeps the settings file there, then loads.
    explicit CSnipSettings(std::string strProgramFolder);
    // As above, but the settings file goes to strUserFolder (ending in '/',
    // created at the first save) when the program folder neither holds one
    // nor may take one.
    CSnipSettings(std::string strProgramFolder, const std::string& strUserFolder);
    // Writes the settings file.
    virtual ~CSnipSettings();

    CSnipSettings(const CSnipSettings&) = delete;
    CSnipSettings& operator=(const CSnipSettings&) = delete;

    std::string GetProgramFolder() const { return m_strProgramFolder; }
    // The settings file could not be opened at start: a first run.
    bool IsSettingsFileMissing() const { return !m_bFileFound; }

    // The text up to its NUL, or all 512 bytes when the field holds none.
    std::string GetLastFolder() const;
    // A text longer than 511 bytes is cut to the whole characters that fit.
    void SetLastFolder(const std::string& strFolder);

    CutParamBlock GetCutParams() const { return m_params; }
    void SetCutParams(const CutParamBlock& params) { m_params = params; }
    // Back to the default times; the rest of the record stays.
    CutParamBlock ResetCutParams();

    // The normal rectangle a window of dialog nDialogId, now at rcNormal,
    // reopens at on the primary screen rcDesktop; nothing when it is to be
    // centred (no place remembered).
    std::optional<SRect> RestoreWindowPlacement(int nDialogId, const SRect& rcNormal,
                                                const SRect& rcDesktop) const;
    // Remembers rcNormal, the window's normal (not minimized or maximized)
    // rectangle, for dialog nDialogId.
    void SaveWindowPlacement(int nDialogId, const SRect& rcNormal);

    // Where the settings file lies, as picked at construction.
    std::string GetSettingsPath() const { return m_strSettingsPath; }

private:
    void SetDefaults();
    void Load();
    void Save();
    bool MayOverwriteSettingsFile() const;
    const SRect* RectFor(int nDialogId) const;
    SRect* RectFor(int nDialogId);

    void DecodeImage(const uint8_t* pImage);
    void EncodeImage(uint8_t* pImage) const;

    // The stored image, in file order.
    int32_t m_nVersion = kCurrentVersion;
    SRect m_rcMainDlg;
    SRect m_rcReadmeDlg;
    uint8_t m_byReserved = 0;
    uint8_t m_abReserved[32] = {};
    char m_szLastFolder[kLastFolderSize] = {};
    uint8_t m_abPadding[3] = {};
    CutParamBlock m_params;

    std::string m_strProgramFolder;
    std::string m_strSettingsPath;
    bool m_bMakeFolder = false;  // the user's settings folder: made when first saved
    bool m_bFileFound = false;
    // Something at the settings file's name could not be read: it may hold
    // the user's settings, and is never overwritten.
    bool m_bUnreadable = false;
    // The file the load took a whole image from, links followed.
    std::optional<SFileId> m_loadedFile;
};
