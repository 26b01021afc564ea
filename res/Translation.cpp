// SPDX-License-Identifier: MIT
#include "res/Translation.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <memory>

#include "res/BuiltInCatalogue.h"
#include "res/Catalogue.h"

namespace {
const char kDomain[] = "snipwright";
// The language of the texts as written; its catalogue would only repeat them.
const char kSourceLanguage[] = "ja";
const char kFallbackLanguage[] = "en";

std::string g_strShown;
// The catalogue shown, nullptr for the source texts. The ones shown before
// stay: a text handed out from one may still be in use.
const CCatalogue* g_pShown = nullptr;
std::vector<std::unique_ptr<CCatalogue>> g_catalogues;

std::string EnvironmentValue(const char* pszName) {
    const char* pszValue = std::getenv(pszName);
    return pszValue ? pszValue : "";
}

// "C", "POSIX" and "C.<codeset>": no catalogue is ever looked at.
bool IsCLocale(const std::string& strName) {
    return strName == "C" || strName == "POSIX" || strName.compare(0, 2, "C.") == 0;
}

std::vector<std::string> SplitAtColons(const std::string& strList) {
    std::vector<std::string> parts;
    size_t nBegin = 0;
    for (;;) {
        const size_t nColon = strList.find(':', nBegin);
        const std::string strPart = strList.substr(nBegin, nColon - nBegin);
        if (!strPart.empty())
            parts.push_back(strPart);
        if (nColon == std::string::npos)
            return parts;
        nBegin = nColon + 1;
    }
}

// A language name as gettext takes it apart, language[_territory][.codeset]
// [@modifier], without its codeset: catalogues are not named by one.
struct SLanguageName {
    std::string strLanguage, strTerritory, strModifier;
};

SLanguageName TakeApart(const std::string& strName) {
    SLanguageName name;
    std::string strRest = strName;
    const size_t nAt = strRest.find('@');
    if (nAt != std::string::npos) {
        name.strModifier = strRest.substr(nAt);
        strRest.erase(nAt);
    }
    strRest.erase(std::min(strRest.find('.'), strRest.size()));
    const size_t nUnderscore = strRest.find('_');
    if (nUnderscore != std::string::npos) {
        name.strTerritory = strRest.substr(nUnderscore);
        strRest.erase(nUnderscore);
    }
    name.strLanguage = strRest;
    return name;
}

// The catalogue names gettext tries for a language, most specific first.
std::vector<std::string> CatalogueNamesFor(const std::string& strName) {
    const SLanguageName n = TakeApart(strName);
    const std::string strTried[] = {
        strName,
        n.strLanguage + n.strTerritory + n.strModifier,
        n.strLanguage + n.strTerritory,
        n.strLanguage + n.strModifier,
        n.strLanguage,
    };
    std::vector<std::string> names;
    for (const std::string& strTry : strTried) {
        if (std::find(names.begin(), names.end(), strTry) == names.end())
            names.push_back(strTry);
    }
    return names;
}

// The catalogue of strName in strFolder, nullptr where there is none or it
// is damaged: a damaged one is passed over as a missing one.
std::unique_ptr<CCatalogue> ReadCatalogue(const std::string& strFolder, const std::string& strName) {
    return CCatalogue::FromFile(strFolder + strName + "/LC_MESSAGES/" + kDomain + ".mo");
}

struct SChoice {
    std::string strLanguage;  // "" for the source texts
    std::unique_ptr<CCatalogue> pCatalogue;  // nullptr: the built-in English one
};

// The locale gettext takes its messages from: LC_ALL, LC_MESSAGES, LANG, the
// first that is set.
std::string MessagesLocale(const SLocaleEnvironment& env) {
    for (const std::string* pValue : {&env.strLcAll, &env.strLcMessages, &env.strLang}) {
        if (!pValue->empty())
            return *pValue;
    }
    return "C";
}

// As with gettext, a catalogue is shown only where the messages locale is a
// real one: a locale the system lacks leaves the process in C, and its
// source texts.
bool MessagesLocaleServesCatalogues() {
    const char* pszLocale = std::setlocale(LC_MESSAGES, "");
    return pszLocale && !IsCLocale(pszLocale);
}

SChoice Choose(const SLocaleEnvironment& env, const std::string& strCatalogueFolder) {
    const std::string strLocale = MessagesLocale(env);
    if (IsCLocale(strLocale))
        return {};
    const std::vector<std::string> asked =
        env.strLanguage.empty() ? std::vector<std::string>{strLocale} : SplitAtColons(env.strLanguage);
    for (const std::string& strAsked : asked) {
        if (IsCLocale(strAsked) || TakeApart(strAsked).strLanguage == kSourceLanguage)
            return {};
        for (const std::string& strName : CatalogueNamesFor(strAsked)) {
            if (auto pCatalogue = ReadCatalogue(strCatalogueFolder, strName))
                return {strName, std::move(pCatalogue)};
        }
    }
    // English: the one on disk where it lies there (so that a translator may
    // try a changed one), else the one the program carries.
    return {kFallbackLanguage, ReadCatalogue(strCatalogueFolder, kFallbackLanguage)};
}
}  // namespace

SLocaleEnvironment SLocaleEnvironment::OfProcess() {
    return {EnvironmentValue("LANGUAGE"), EnvironmentValue("LC_ALL"), EnvironmentValue("LC_MESSAGES"),
            EnvironmentValue("LANG")};
}

std::string ChooseCatalogue(const SLocaleEnvironment& env, const std::string& strCatalogueFolder) {
    return Choose(env, strCatalogueFolder).strLanguage;
}

void StartTranslation(const std::string& strCatalogueFolder) {
    SChoice choice = Choose(SLocaleEnvironment::OfProcess(), strCatalogueFolder);
    if (!choice.strLanguage.empty() && !MessagesLocaleServesCatalogues())
        choice = {};
    g_pShown = nullptr;
    if (!choice.strLanguage.empty() && !choice.pCatalogue)
        choice.pCatalogue = CCatalogue::FromBytes(std::string(BuiltInEnglishCatalogue()));
    if (choice.pCatalogue) {
        g_pShown = choice.pCatalogue.get();
        g_catalogues.push_back(std::move(choice.pCatalogue));
    } else {
        choice.strLanguage.clear();
    }
    g_strShown = choice.strLanguage;
}

const std::string& ShownLanguage() { return g_strShown; }

const char* TranslateText(const char* pszSource) {
    // An empty text would fetch the catalogue's header.
    if (!g_pShown || *pszSource == '\0')
        return pszSource;
    const char* pszText = g_pShown->Find(pszSource);
    return pszText ? pszText : pszSource;
}

const char* TranslatePlural(const char* pszSingular, const char* pszPlural, unsigned long n) {
    const char* pszText = g_pShown && *pszSingular != '\0' ? g_pShown->FindPlural(pszSingular, n) : nullptr;
    if (pszText)
        return pszText;
    return n == 1 ? pszSingular : pszPlural;
}

std::string FillPattern(const std::string& strPattern, std::initializer_list<std::string> args) {
    std::string strText;
    for (size_t n = 0; n < strPattern.size(); ++n) {
        const char c = strPattern[n];
        const char cNext = n + 1 < strPattern.size() ? strPattern[n + 1] : '\0';
        if (c == '%' && cNext >= '1' && cNext <= '9' && static_cast<size_t>(cNext - '1') < args.size()) {
            strText += args.begin()[cNext - '1'];
            ++n;
        } else {
            strText += c;
        }
    }
    return strText;
}

std::vector<std::string> TranslatedFileNames(const std::string& strFileName, const std::string& strShown) {
    const size_t nDot = strFileName.find_last_of('.');
    const std::string strTitle = strFileName.substr(0, nDot);
    const std::string strExtension = nDot == std::string::npos ? "" : strFileName.substr(nDot);
    std::vector<std::string> names;
    if (!strShown.empty())
        names.push_back(strTitle + "." + strShown + strExtension);
    if (!strShown.empty() && TakeApart(strShown).strLanguage != kFallbackLanguage)
        names.push_back(strTitle + "." + kFallbackLanguage + strExtension);
    names.push_back(strFileName);
    return names;
}
