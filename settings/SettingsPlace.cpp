// SPDX-License-Identifier: MIT
#include "settings/SettingsPlace.h"

#include "platform/Folders.h"
#include "res/Strings.h"

SSettingsPlace ChooseSettingsPlace(const std::string& strProgramFolder, const std::string& strUserFolder) {
    const std::string strName = LoadResString(IDS_SETTINGS_FILE);
    const std::string strBeside = strProgramFolder + strName;
    // A file beside the program stays the one even where it cannot be
    // rewritten: the settings are never split over two files.
    if (strUserFolder.empty() || IsRegularFile(strBeside))
        return {strBeside, false};
    // Settings that went to the user's folder while the program's could not
    // take them stay there when it later can: they are not left behind.
    const std::string strInUserFolder = strUserFolder + strName;
    if (IsRegularFile(strInUserFolder))
        return {strInUserFolder, true};
    // An installed copy's folder is shared by every program of the system
    // (root may write into /usr/bin): one user's settings do not go there.
    if (!IsInstalledProgramFolder(strProgramFolder) && MayCreateFilesIn(strProgramFolder))
        return {strBeside, false};
    return {strInUserFolder, true};
}

std::string UserSettingsFolder() {
    std::string strHome = UserConfigHome();
    return strHome.empty() ? std::string() : strHome + "/snipwright/";
}
