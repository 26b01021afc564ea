#pragma once
// The process shown in the language of a locale for as long as the object
// lives, as a user whose LANG names that locale starts the program (LC_ALL,
// LC_MESSAGES and LANGUAGE unset), with the build tree's catalogues; the
// design's texts again afterwards.

#include <string>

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
    SSaved m_saved[4];
    std::string m_strMessagesLocale;
    bool m_bLocaleExists = false;
};

// Where the build tree keeps its catalogues, as the programs find them.
std::string BuildCatalogueFolder();
