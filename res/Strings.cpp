#include "res/Strings.h"

#include <iterator>

namespace {
struct SStringEntry {
    int nId;
    const char* pszText;
};

const SStringEntry kStrings[] = {
    {IDS_ABOUTBOX, "ﾊﾞｰｼﾞｮﾝ情報(My Snipwright) (&A)..."},
    {IDS_ALREADY_RUNNING, "二重起動です。"},
    {IDS_OUT_OF_MEMORY, "メモリが不足しています。"},
    {IDS_SETTINGS_FILE, "Snipwright.ini"},
    {IDS_APP_NAME, "My Snipwright"},
    {IDS_SECONDS, "秒"},
    {IDS_MINUTES, "分"},
    {IDS_CONTINUE, "続けますか？"},
    {IDS_MILLISECONDS, "ﾐﾘ秒"},
    {IDS_README_CAPTION, "My Snipwright について"},
    {IDS_FINISHED, "終了しました。"},
    {IDS_PREVIEW_MENU, "&preview"},
    {IDS_REMOVE_MENU, "re&move"},
    {IDS_PREVIEW_FORMAT, "%1: %2-bit %3, %4 channels, %5 Hz, %6"},
    {IDS_PREVIEW_MIX, " (drawn as their mix)"},
    {IDS_PREVIEW_CAPTION, "preview - %1"},
    {IDS_PREVIEW_PCM, "PCM"},
    {IDS_PREVIEW_FLOAT, "float"},
};
}  // namespace

std::string LoadResString(int nId) {
    for (const SStringEntry& e : kStrings) {
        if (e.nId == nId)
            return e.pszText;
    }
    return std::string();
}
