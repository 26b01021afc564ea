// SPDX-License-Identifier: MIT
#pragma once
// The process shown in the language of a locale for as long as the object
// lives, as a user whose LANG names that locale starts the program (LC_ALL,
// LC_MESSAGES and LANGUAGE unset), with the build tree's catalogues; the
// design's texts again afterwards.

#include <string>
#include <vector>

class CShownLanguage {
public:
    explicit CShownLanguage(const std::string& strLocale);
    ~CShownLanguage();
    CShownLanguage(const CShownLanguage&) = delete;
    CShownLanguage& operator=(const CShownLanguage&) = delete;

    // The system has the locale; without it gettext shows the design's texts.
    bool LocaleExists() const { return m_bLocaleExists; }
    // Why a test of the language is skipped where the locale is missing.
    std::string SkipReason() const;

private:
    struct SSaved {
        const char* pszName;
        bool bSet;
        std::string strValue;
    };
    std::string m_strLocale;
    std::vector<SSaved> m_saved;
    std::string m_strMessagesLocale;
    bool m_bLocaleExists = false;
};

// The system has the locale strLocale ("en_US.UTF-8").
bool SystemHasLocale(const std::string& strLocale);

// The environment of a user whose LANG names strLocale, nothing else of the
// locale set: for a program about to be started (after fork).
void StartAsUserOf(const std::string& strLocale);

// Where the build tree keeps its catalogues, as the programs find them.
std::string BuildCatalogueFolder();
