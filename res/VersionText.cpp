// SPDX-License-Identifier: MIT
#include "res/VersionText.h"

#include "res/Project.h"
#include "res/Translation.h"

// Builds the text in one expression: SNIP_VERSION is joined in as a literal at compile time, while
// the two notices are translated separately at each call; pszProgram must not be null.
std::string VersionText(const char* pszProgram) {
    return std::string(pszProgram) + " " SNIP_VERSION "\n" +
           TranslateText("Copyright (C) 2026 the Snipwright authors") + "\n" +
           TranslateText("License MIT: <https://opensource.org/licenses/MIT>.\n"
                         "This is free software: you are free to change and redistribute it.\n"
                         "There is NO WARRANTY, to the extent permitted by law.\n");
}
