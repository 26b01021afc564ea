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
    {IDS_STOP_QUESTION, "中止しますか？"},
};
}  // namespace

std::string LoadResString(int nId) {
    for (const SStringEntry& e : kStrings) {
        if (e.nId == nId)
            return e.pszText;
    }
    return std::string();
}
