// SPDX-License-Identifier: MIT
#include "support/ShownLanguage.h"

#include "res/Translation.h"
#include "settings/ProgramFolder.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {
// Switches the process to another locale's texts through the environment and restores it
// afterwards. The constructor saves these four variables and the LC_MESSAGES locale before it
// changes them, then starts the translation anew; the destructor undoes this in the same order.
// The environment belongs to the whole process, so these objects must be nested, not overlapped,
// and no other thread should read it meanwhile.
const char* const kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// A variable that was unset is removed again rather than set to an empty text.
void Restore(const char* pszName, bool bSet, const std::string& strValue) {
    if (bSet)
        ::setenv(pszName, strValue.c_str(), 1);
    else
        ::unsetenv(pszName);
}
}  // namespace

bool SystemHasLocale(const std::string& strLocale) {
    // Asks for the messages category alone and leaves the process's own locale as it is.
    const locale_t locale = ::newlocale(LC_MESSAGES_MASK, strLocale.c_str(), locale_t{});
    if (locale == locale_t{})
        return false;
    ::freelocale(locale);
    return true;
}

void StartAsUserOf(const std::string& strLocale) {
    for (const char* pszName : kLocaleVariables)
        ::unsetenv(pszName);
    ::setenv("LANG", strLocale.c_str(), 1);
}

std::string BuildCatalogueFolder() { return FindProgramFolder() + kCatalogueFolderFromPrograms; }

CShownLanguage::CShownLanguage(const std::string& strLocale)
    : m_strLocale(strLocale),
      m_strMessagesLocale(std::setlocale(LC_MESSAGES, nullptr)),
      m_bLocaleExists(SystemHasLocale(strLocale)) {
    for (const char* pszName : kLocaleVariables) {
        // The value is copied into a string because the pointer may not outlive the unsetenv and
        // setenv calls that follow.
        const char* pszValue = std::getenv(pszName);
        m_saved.push_back({pszName, pszValue != nullptr, pszValue ? pszValue : ""});
    }
    StartAsUserOf(strLocale);
    StartTranslation(BuildCatalogueFolder());
}

CShownLanguage::~CShownLanguage() {
    for (const SSaved& saved : m_saved)
        Restore(saved.pszName, saved.bSet, saved.strValue);
    StartTranslation(BuildCatalogueFolder());
    // Comes last, so that LC_MESSAGES ends as the constructor found it whatever the restart above
    // set.
    std::setlocale(LC_MESSAGES, m_strMessagesLocale.c_str());
}

std::string CShownLanguage::SkipReason() const {
    return "the " + m_strLocale + " locale is missing here (./snip test makes it)";
}
