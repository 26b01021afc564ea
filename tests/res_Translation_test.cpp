// SPDX-License-Identifier: MIT
// The language a user's environment chooses, as gettext reads it, and the
// patterns the translated texts are filled in.

#include "res/Translation.h"
#include "res/Strings.h"
#include "support/MoFile.h"
#include "support/ShownLanguage.h"
#include "support/WavFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct SChoiceCase {
    const char* pszName;
    SLocaleEnvironment env;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    const char* pszChosen;   // "" for the design's texts
};

// The catalogues of the folder below: English, German, Brazilian Portuguese.
const SChoiceCase kChoiceCases[] = {
    {"nothing set is C", {"", "", "", ""}, ""},
    {"C", {"", "", "", "C"}, ""},
    {"POSIX", {"", "", "", "POSIX"}, ""},
    {"C.UTF-8", {"", "", "", "C.UTF-8"}, ""},
    {"C ignores LANGUAGE", {"en", "C.UTF-8", "", ""}, ""},
    {"Japanese", {"", "", "", "ja_JP.UTF-8"}, ""},
    {"English", {"", "", "", "en_US.UTF-8"}, "en"},
    {"British English", {"", "", "", "en_GB.UTF-8"}, "en"},
    {"French has no catalogue: English", {"", "", "", "fr_FR.UTF-8"}, "en"},
    {"German from its language", {"", "", "", "de_AT.UTF-8"}, "de"},
    {"a modifier", {"", "", "", "de_DE.UTF-8@euro"}, "de"},
    {"a territory's own catalogue", {"", "", "", "pt_BR.UTF-8"}, "pt_BR"},
    {"another territory's is not its", {"", "", "", "pt_PT.UTF-8"}, "en"},
    {"LC_ALL before the others", {"", "ja_JP.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"}, ""},
    {"LC_MESSAGES before LANG", {"", "", "de_DE.UTF-8", "ja_JP.UTF-8"}, "de"},
    {"LANGUAGE before the locale", {"de", "", "", "ja_JP.UTF-8"}, "de"},
    {"LANGUAGE up to the first with a catalogue", {"fr:de:en", "", "", "fr_FR.UTF-8"}, "de"},
    {"LANGUAGE up to Japanese", {"fr:ja:de", "", "", "fr_FR.UTF-8"}, ""},
    {"LANGUAGE without any: English", {"fr:it", "", "", "de_DE.UTF-8"}, "en"},
    {"a damaged one is none", {"it:de", "", "", "it_IT.UTF-8"}, "de"},
    {"empty parts of LANGUAGE", {"::de", "", "", "fr_FR.UTF-8"}, "de"},
};

TEST(Translation, TheEnvironmentChoosesTheCatalogue) {
    CTempDir dir;
    for (const char* pszLanguage : {"en", "de", "pt_BR"})
        PutCatalogue(dir.Path(), pszLanguage, MakeMo({{"", MoHeader()}}));
    // A damaged catalogue is passed over as a missing one.
    PutCatalogue(dir.Path(), "it", DamagedMo());
    // A catalogue of another program names no language of this one.
    ASSERT_EQ(::mkdir((dir / "fr").c_str(), 0755), 0);
    for (const SChoiceCase& c : kChoiceCases)
        EXPECT_EQ(ChooseCatalogue(c.env, dir.Path() + "/"), c.pszChosen) << c.pszName;
}

TEST(Translation, PatternsAreFilledInTheirOwnOrder) {
    const struct {
        const char* pszPattern;
        const char* pszFilled;
    } kCases[] = {
        {"%1 min %2 s %3 ms", "1 min 30 s 0 ms"},
        {"%3 ms, %2 s, %1 min", "0 ms, 30 s, 1 min"},
        {"%2 twice %2", "30 twice 30"},
        {"no place", "no place"},
        {"100% and %4 stay", "100% and %4 stay"},
        {"%", "%"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(FillPattern(c.pszPattern, {"1", "30", "0"}), c.pszFilled) << c.pszPattern;
}

TEST(Translation, AFileOfTheLanguageComesFirstThenTheEnglishOne) {
    const struct {
        const char* pszLanguage;
        std::vector<std::string> names;
    } kCases[] = {
        {"", {"readmesnw.txt"}},
        {"en", {"readmesnw.en.txt", "readmesnw.txt"}},
        {"pt_BR", {"readmesnw.pt_BR.txt", "readmesnw.en.txt", "readmesnw.txt"}},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(TranslatedFileNames("readmesnw.txt", c.pszLanguage), c.names) << c.pszLanguage;
}

// A few texts of each kind, as the English catalogue gives them, and the
// design's again once the English user is gone.
TEST(Translation, AnEnglishLocaleReadsEachKindOfTextInEnglish) {
    const struct {
        int nId;
        std::initializer_list<std::string> args;
        const char* pszEnglish;
    } kCases[] = {
        {IDS_FINISHED, {}, "Finished."},
        {IDS_CONTINUE, {}, "Continue?"},
        {IDS_REFUSED_CAPTION, {}, "Error"},
        {IDS_CLIP_CREATE, {}, "Cannot create the wave file. Is the file name bad?"},
        {IDS_TIME_TEXT, {"1", "30", "0"}, "1 min 30 s 0 ms"},
        {IDS_TIME_TEXT_NO_MINUTES, {"4", "0"}, "4 s 0 ms"},
        {IDS_README_MISSING, {"readmesnw.txt"}, "readmesnw.txt is not in the program's folder."},
        {IDS_ABOUTBOX, {}, "&About My Snipwright..."},
        {IDS_ALREADY_RUNNING, {}, "My Snipwright is already running."},
        {IDS_START, {}, "&Start"},
        {IDS_SETTINGS_FILE, {}, "Snipwright.ini"},  // a file name stays
    };
    {
        CShownLanguage english("en_US.UTF-8");
        if (!english.LocaleExists())
            GTEST_SKIP() << english.SkipReason();
        EXPECT_EQ(ShownLanguage(), "en");
        for (const auto& c : kCases)
            EXPECT_EQ(LoadResString(c.nId, c.args), c.pszEnglish) << c.nId;
    }
    EXPECT_EQ(ShownLanguage(), "");
    EXPECT_EQ(LoadResString(IDS_FINISHED), "終了しました。");
}

// English comes from the catalogue on disk where a sound one lies there, a
// translator's own; else, with none there (a copy of a program alone in a
// folder) or a damaged one, from the one built into the programs.
TEST(Translation, EnglishComesFromTheDiskOrElseFromTheProgramItself) {
    const struct {
        const char* pszName;
        const char* pszLanguage;  // LANGUAGE, beside LANG=en_US.UTF-8
        std::vector<std::pair<const char*, Bytes>> catalogues;
        const char* pszFinished;
    } kCases[] = {
        {"none on disk", "", {}, "Finished."},
        {"a translator's own on disk", "", {{"en", MakeMo({{"", MoHeader()}, {"終了しました。", "Done!"}})}}, "Done!"},
        {"a damaged one on disk", "", {{"en", DamagedMo()}}, "Finished."},
        {"a damaged one of the language asked for", "de", {{"de", DamagedMo()}}, "Finished."},
    };
    CShownLanguage english("en_US.UTF-8");
    if (!english.LocaleExists())
        GTEST_SKIP() << english.SkipReason();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        CTempDir dir;
        for (const auto& [pszCatalogue, bytes] : c.catalogues)
            PutCatalogue(dir.Path(), pszCatalogue, bytes);
        ::setenv("LANGUAGE", c.pszLanguage, 1);
        StartTranslation(dir.Path() + "/");
        EXPECT_EQ(ShownLanguage(), "en");
        EXPECT_EQ(LoadResString(IDS_FINISHED), c.pszFinished);
        EXPECT_EQ(LoadResPlural(IDS_SHORTER_FILES, 1),
                  "1 new file is shorter than the new wave length, since its audio ends first:");
    }
}

}  // namespace
