// SPDX-License-Identifier: MIT
#pragma once
// The user's language: which translation of the texts the environment asks
// for, and the texts in it. The texts of the program are the source texts of
// one GNU gettext catalogue, "snipwright", shared by the window and the tool;
// Japanese, C and POSIX show them as they are, any other language its own
// catalogue or, where it has none, the English one: the one on disk, or
// where none lies there (a copy of a program alone in a folder) or it is
// damaged, the one built into the programs. The programs read the compiled
// catalogues themselves (res/Catalogue.h), checking every size in them.

#include <initializer_list>
#include <string>
#include <vector>

// Marks a text for the catalogue where it is written, in a table, without
// translating it there (xgettext's keyword); the lookup translates it.
constexpr const char* N_(const char* pszText) { return pszText; }
// Marks a text that counts, in a table: its singular and plural source forms
// (xgettext's keyword NP_:1,2), chosen from by TranslatePlural.
struct SPluralText {
    const char* pszSingular;
    const char* pszPlural;
};
constexpr SPluralText NP_(const char* pszSingular, const char* pszPlural) { return {pszSingular, pszPlural}; }
// Marks a text of a table that no catalogue holds: a file's name, an address.
constexpr const char* NotTranslated(const char* pszText) { return pszText; }

// The catalogues' folder as seen from the programs' folder, alike in the
// build tree and in an installed copy: <prefix>/bin/ beside
// <prefix>/share/locale/.
inline constexpr const char kCatalogueFolderFromPrograms[] = "../share/locale/";

// The variables gettext reads to choose a language, as the process has them.
struct SLocaleEnvironment {
    std::string strLanguage;  // LANGUAGE: a list of languages, by ':'
    std::string strLcAll;
    std::string strLcMessages;
    std::string strLang;

    static SLocaleEnvironment OfProcess();
};

// The language of the catalogue to show for env, "" for the source texts:
// the languages the user asks for, in gettext's order, up to the first that
// has a sound catalogue in strCatalogueFolder (its name as found there, "de" for
// "de_AT.UTF-8" with only a "de" catalogue) or is Japanese; English when none
// of them is. As gettext, the C and POSIX locales (C.UTF-8 too) ignore
// LANGUAGE and show the source texts.
std::string ChooseCatalogue(const SLocaleEnvironment& env, const std::string& strCatalogueFolder);

// Chooses the language for the process's environment and reads its
// catalogue. strCatalogueFolder ends in '/'. Called once at start, before any text
// is shown; called again (by tests), it chooses anew.
void StartTranslation(const std::string& strCatalogueFolder);

// The language StartTranslation chose, "" for the source texts.
const std::string& ShownLanguage();

// pszSource in the shown language: the source text itself when no catalogue
// is shown or the catalogue lacks it.
const char* TranslateText(const char* pszSource);

// The text for a count of n in the shown language, with its plural forms as
// the catalogue's rule chooses them: pszSingular for 1 and pszPlural for any
// other count where no catalogue is shown or it lacks the text (ngettext's
// rule; xgettext's keyword TranslatePlural:1,2).
const char* TranslatePlural(const char* pszSingular, const char* pszPlural, unsigned long n);

// strPattern with %1 to %9 replaced by the arguments, in any order the
// pattern has them, as Qt's arg() fills them; any other '%' stays.
std::string FillPattern(const std::string& strPattern, std::initializer_list<std::string> args);

// The names a file of the program's data is looked for under when texts are
// shown in strLanguage ("" for the design's), first match wins: for
// "readmesnw.txt" in a "fr" catalogue "readmesnw.fr.txt", then the English
// "readmesnw.en.txt", then "readmesnw.txt" itself.
std::vector<std::string> TranslatedFileNames(const std::string& strFileName, const std::string& strLanguage);
