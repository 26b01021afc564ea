// SPDX-License-Identifier: MIT
#pragma once
// Which settings file a run reads at start and writes at exit.
//
// A copy of the program in a folder of its own (a build folder, a portable
// folder) keeps its settings beside itself. An installed copy cannot write
// beside itself under /usr, so its settings go to the user's configuration
// folder instead; without that rule every setting would be lost at each exit.

#include <string>

struct SSettingsPlace {
    std::string strPath;
    bool bInUserFolder = false;  // the folder may still have to be made
};

// The settings file in strProgramFolder when that folder already holds one;
// else the one in strUserFolder (ending in '/') when that folder holds one;
// else the one in strProgramFolder when it may take new files and is not the
// bin folder of an installed copy; otherwise the one in strUserFolder.
// An empty strUserFolder leaves the file in the program folder.
SSettingsPlace ChooseSettingsPlace(const std::string& strProgramFolder, const std::string& strUserFolder);

// The user's own folder for this program's settings, ending in '/':
// $XDG_CONFIG_HOME/snipwright/, by default ~/.config/snipwright/. Empty when
// the user has no home.
std::string UserSettingsFolder();
