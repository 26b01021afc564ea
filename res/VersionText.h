// SPDX-License-Identifier: MIT
#pragma once
// What both programs say to --version, as GNU programs say it: the name and
// version on the first line, then the copyright and the licence.

#include <string>

std::string VersionText(const char* pszProgram);
