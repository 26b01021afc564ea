// SPDX-License-Identifier: MIT
#include "settings/SnipSettings.h"

#include <cerrno>
#include <cstring>

#include "paths/Chars.h"
#include "platform/FileReader.h"
#include "platform/Folders.h"
#include "platform/LittleEndian.h"
#include "platform/OutputFile.h"
#include "res/Strings.h"
#include "settings/ProgramFolder.h"
#include "settings/SettingsPlace.h"
#include "res/ResourceIds.h"
#include "settings/WindowPlace.h"

namespace {

constexpr uint8_t kReservedByteDefault = 100;

// Walks the stored image field by field, little-endian, whatever the host's
// byte order and the compiler's padding.
class CImageWriter {
public:
    explicit CImageWriter(uint8_t* p) : m_p(p) {}
    void Int32(int32_t v) {
        StoreLe32(m_p, static_cast<uint32_t>(v));
        m_p += 4;
    }
    void Rect(const SRect& rc) {
        Int32(rc.left);
        Int32(rc.top);
        Int32(rc.right);
        Int32(rc.bottom);
    }
    void Bytes(const void* pSrc, size_t n) {
        std::memcpy(m_p, pSrc, n);
        m_p += n;
    }

private:
    uint8_t* m_p;
};

class CImageReader {
public:
    explicit CImageReader(const uint8_t* p) : m_p(p) {}
    int32_t Int32() {
        const auto v = static_cast<int32_t>(LoadLe32(m_p));
        m_p += 4;
        return v;
    }
    SRect Rect() {
        SRect rc;
        rc.left = Int32();
        rc.top = Int32();
        rc.right = Int32();
        rc.bottom = Int32();
        return rc;
    }
    void Bytes(void* pDst, size_t n) {
        std::memcpy(pDst, m_p, n);
        m_p += n;
    }

private:
    const uint8_t* m_p;
};

}  // namespace

CSnipSettings::CSnipSettings() : CSnipSettings(FindProgramFolder(), UserSettingsFolder()) {}

CSnipSettings::CSnipSettings(std::string strProgramFolder) : CSnipSettings(std::move(strProgramFolder), "") {}

CSnipSettings::CSnipSettings(std::string strProgramFolder, const std::string& strUserFolder)
    : m_strProgramFolder(std::move(strProgramFolder)) {
    SSettingsPlace place = ChooseSettingsPlace(m_strProgramFolder, strUserFolder);
    m_strSettingsPath = place.strPath;
    m_bMakeFolder = place.bInUserFolder;
    Load();
}

CSnipSettings::~CSnipSettings() { Save(); }

std::string CSnipSettings::GetLastFolder() const {
    const void* pNul = std::memchr(m_szLastFolder, '\0', kLastFolderSize);
    size_t n = pNul ? static_cast<size_t>(static_cast<const char*>(pNul) - m_szLastFolder) : kLastFolderSize;
    return std::string(m_szLastFolder, n);
}

void CSnipSettings::SetLastFolder(const std::string& strFolder) {
    // Only the text and its NUL change: what lies behind carries no meaning.
    std::string strFits = CutToWholeChars(EPathStyle::Native, strFolder, kLastFolderSize - 1);
    std::memcpy(m_szLastFolder, strFits.c_str(), strFits.size() + 1);
}

CutParamBlock CSnipSettings::ResetCutParams() {
    m_params = CutParamBlock();
    return m_params;
}

const SRect* CSnipSettings::RectFor(int nDialogId) const {
    switch (nDialogId) {
    case IDD_MAIN:
        return &m_rcMainDlg;
    case IDD_README:
        return &m_rcReadmeDlg;
    default:
        return nullptr;
    }
}

SRect* CSnipSettings::RectFor(int nDialogId) {
    return const_cast<SRect*>(static_cast<const CSnipSettings*>(this)->RectFor(nDialogId));
}

std::optional<SRect> CSnipSettings::RestoreWindowPlacement(int nDialogId, const SRect& rcNormal,
                                                           const SRect& rcDesktop) const {
    const SRect* pStored = RectFor(nDialogId);
    return PlaceRestoredWindow(pStored ? *pStored : SRect(), rcNormal, rcDesktop);
}

void CSnipSettings::SaveWindowPlacement(int nDialogId, const SRect& rcNormal) {
    if (SRect* pStored = RectFor(nDialogId))
        *pStored = rcNormal;
}

void CSnipSettings::SetDefaults() {
    m_nVersion = kCurrentVersion;
    m_rcMainDlg = SRect();
    m_rcReadmeDlg = SRect();
    m_byReserved = kReservedByteDefault;
    std::memset(m_abReserved, 0, sizeof m_abReserved);
    std::memset(m_szLastFolder, 0, sizeof m_szLastFolder);
    std::memset(m_abPadding, 0, sizeof m_abPadding);
    m_params = CutParamBlock();
}

void CSnipSettings::DecodeImage(const uint8_t* pImage) {
    // This and EncodeImage walk every field once, in file order.
    static_assert(sizeof m_nVersion + sizeof m_rcMainDlg + sizeof m_rcReadmeDlg + sizeof m_byReserved +
                          sizeof m_abReserved + sizeof m_szLastFolder + sizeof m_abPadding +
                          kCutParamCount * sizeof(int32_t) ==
                      kImageSize,
                  "the stored image is its fields, without a gap");
    CImageReader in(pImage);
    m_nVersion = in.Int32();
    m_rcMainDlg = in.Rect();
    m_rcReadmeDlg = in.Rect();
    in.Bytes(&m_byReserved, 1);
    in.Bytes(m_abReserved, sizeof m_abReserved);
    in.Bytes(m_szLastFolder, sizeof m_szLastFolder);
    in.Bytes(m_abPadding, sizeof m_abPadding);
    for (auto field : kCutParamFields)
        m_params.*field = in.Int32();
}

void CSnipSettings::EncodeImage(uint8_t* pImage) const {
    CImageWriter out(pImage);
    out.Int32(m_nVersion);
    out.Rect(m_rcMainDlg);
    out.Rect(m_rcReadmeDlg);
    out.Bytes(&m_byReserved, 1);
    out.Bytes(m_abReserved, sizeof m_abReserved);
    out.Bytes(m_szLastFolder, sizeof m_szLastFolder);
    out.Bytes(m_abPadding, sizeof m_abPadding);
    for (auto field : kCutParamFields)
        out.Int32(m_params.*field);
}

void CSnipSettings::Load() {
    SetDefaults();
    m_loadedFile.reset();
    CFileReader file;
    if (!file.Open(m_strSettingsPath)) {
        m_bFileFound = false;
        m_bUnreadable = file.Error() != ENOENT;
        return;
    }
    m_bFileFound = true;
    // A short file and a foreign version leave the defaults; so does a read
    // error, which also keeps the file as it is.
    uint8_t abImage[kImageSize];
    const int64_t nRead = file.Read(abImage, kImageSize);
    m_bUnreadable = nRead < 0;
    if (nRead != static_cast<int64_t>(kImageSize))
        return;
    DecodeImage(abImage);
    if (m_nVersion != kCurrentVersion) {
        SetDefaults();
        return;
    }
    m_loadedFile = FileIdOf(m_strSettingsPath);
}

namespace {
// Whether the file at strPath begins with the version this program writes.
bool BeginsWithCurrentVersion(const std::string& strPath) {
    CFileReader file;
    uint8_t abVersion[4];
    return file.Open(strPath) && file.Read(abVersion, sizeof abVersion) == static_cast<int64_t>(sizeof abVersion) &&
           static_cast<int32_t>(LoadLe32(abVersion)) == CSnipSettings::kCurrentVersion;
}
}  // namespace

// A regular file at the name, or none, is the program's own. A link is
// written through only onto a settings image: the file the load read as
// settings, or one whose version field is this program's (put there after
// the load); a link to anything else (a user's text, even one of the
// image's size) is left as it is.
bool CSnipSettings::MayOverwriteSettingsFile() const {
    if (m_bUnreadable)
        return false;
    if (!IsSymlink(m_strSettingsPath))
        return true;
    const std::optional<SFileId> target = FileIdOf(m_strSettingsPath);
    return target && (target == m_loadedFile || BeginsWithCurrentVersion(m_strSettingsPath));
}

void CSnipSettings::Save() {
    if (!MayOverwriteSettingsFile())
        return;
    m_nVersion = kCurrentVersion;
    uint8_t abImage[kImageSize];
    EncodeImage(abImage);
    // Written beside the old file and renamed over it: a save that fails at
    // any step leaves the old settings whole. Nothing is reported; the program
    // is ending.
    if (m_bMakeFolder && !MakeFolders(NativeFolderOf(m_strSettingsPath)))
        return;
    COutputFile file;
    if (file.Create(m_strSettingsPath) && file.Write(abImage, kImageSize))
        file.Commit();
}
