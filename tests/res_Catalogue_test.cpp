// SPDX-License-Identifier: MIT
// The program's own reading of compiled catalogues: texts and their plural
// forms from a sound one, and nothing, without a crash, from a damaged one.

#include "res/BuiltInCatalogue.h"
#include "res/Catalogue.h"
#include "support/MoFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The iterator pair fixes the length, so zero bytes inside the catalogue reach the reader. A null
// pointer means that the bytes were refused.
std::unique_ptr<CCatalogue> Read(const Bytes& bytes) {
    return CCatalogue::FromBytes(std::string(bytes.begin(), bytes.end()));
}

// Overwrites the four bytes from nOffset, lowest byte first, so 28 becomes 1c 00 00 00. Nothing
// checks the range: nOffset + 4 must not exceed the size of bytes.
void PutField(Bytes& bytes, size_t nOffset, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[nOffset + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A zero byte separates the forms within one string, so these strings need explicit lengths; a
// plain literal would end at the first zero. "%1 file" and "%1 files" take 7 + 1 + 8 = 16 bytes.
const std::vector<MoEntry> kEntries = {
    {"", MoHeader()},
    {"終了しました。", "Finished."},
    {std::string("%1 file\0%1 files", 16), std::string("%1 Datei\0%1 Dateien", 19)},
    {"untranslated", ""},
};

TEST(Catalogue, GivesTheTextsAndTheirFormsInEitherByteOrder) {
    Bytes little = MakeMo(kEntries);
    // The same catalogue big-endian: every 32-bit field of the header and the tables turned round.
    Bytes big = little;
    // The header is 28 bytes, and each entry has 8 bytes in each of the two tables, so four
    // entries end at byte 92. The strings beyond are plain bytes and must keep their order.
    for (size_t nAt = 0; nAt < 28 + 16 * kEntries.size(); nAt += 4)
        std::swap(big[nAt], big[nAt + 3]), std::swap(big[nAt + 1], big[nAt + 2]);
    for (const Bytes* pBytes : {&little, &big}) {
        const auto pCatalogue = Read(*pBytes);
        ASSERT_NE(pCatalogue, nullptr);
        EXPECT_STREQ(pCatalogue->Find("終了しました。"), "Finished.");
        EXPECT_EQ(pCatalogue->Find("not there"), nullptr);
        EXPECT_EQ(pCatalogue->Find("untranslated"), nullptr) << "an empty translation is none";
        // The lookup key is the singular alone, the part of the original before its zero byte.
        EXPECT_STREQ(pCatalogue->FindPlural("%1 file", 1), "%1 Datei");
        EXPECT_STREQ(pCatalogue->FindPlural("%1 file", 0), "%1 Dateien");
        EXPECT_STREQ(pCatalogue->FindPlural("%1 file", 7), "%1 Dateien");
        EXPECT_EQ(pCatalogue->FindPlural("not there", 7), nullptr);
    }
}

// A form the rule names but the entry lacks is no translation.
TEST(Catalogue, AMissingFormIsNoTranslation) {
    // The rule has three forms but the entry holds two. For n = 2 it picks form 1, "two"; for n =
    // 3 it picks form 2, which must give null and not run past the string.
    const auto pCatalogue =
        Read(MakeMo({{"", MoHeader("nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;")},
                     {std::string("a\0b", 3), std::string("one\0two", 7)}}));
    ASSERT_NE(pCatalogue, nullptr);
    EXPECT_STREQ(pCatalogue->FindPlural("a", 2), "two");
    EXPECT_EQ(pCatalogue->FindPlural("a", 3), nullptr);
}

// n+n+...+n: a rule of nTerms terms.
std::string LongRule(int nTerms) {
    // The first term is already here, so the loop adds nTerms - 1 more: 3 gives "n+n+n".
    std::string strRule = "n";
    for (int i = 1; i < nTerms; ++i)
        strRule += "+n";
    return strRule;
}

TEST(Catalogue, ADamagedCatalogueIsRefusedWhole) {
    const Bytes sound = MakeMo(kEntries);
    // Without this check, a reader that refused everything would pass all the cases below.
    ASSERT_NE(Read(sound), nullptr);
    // A table entry is a length followed by an offset, four bytes each. This is the length at byte
    // 36; the offset is at byte 40.
    const size_t nFirstString = 28 + 8;  // the first entry after the header's, in the originals' table
    // Each case spoils one field. The wrapping offset is there for 32-bit sums: 0xffffffff plus a
    // length of 2 comes to 1, which would look in range.
    const struct {
        const char* pszName;
        size_t nField;
        uint32_t nValue;
    } kFields[] = {
        {"a count of 0x7fffffff", kMoCountField, 0x7fffffff},
        {"a count of 0xffffffff", kMoCountField, 0xffffffff},
        {"a count one more than the tables hold", kMoCountField, static_cast<uint32_t>(kEntries.size() + 1)},
        {"the originals' table past the end", kMoOriginalsField, static_cast<uint32_t>(sound.size() - 8)},
        {"the translations' table at 0xffffffff", kMoTranslationsField, 0xffffffff},
        {"a string's length past the end", nFirstString, 0xfffffff0},
        {"a string's offset past the end", nFirstString + 4, static_cast<uint32_t>(sound.size())},
        {"a string's offset wrapping round", nFirstString + 4, 0xffffffff},
        {"a string without its zero", nFirstString, static_cast<uint32_t>(kEntries[1].first.size() + 1)},
        {"a revision 2", 4, 0x00020000},
        {"no magic number", 0, 0x12345678},
    };
    for (const auto& c : kFields) {
        Bytes damaged = sound;
        PutField(damaged, c.nField, c.nValue);
        EXPECT_EQ(Read(damaged), nullptr) << c.pszName;
    }
    // Nothing at all, one byte short of the header, the header without its tables, and everything
    // but the last byte.
    for (size_t nSize : {size_t{0}, size_t{27}, size_t{28}, sound.size() - 1}) {
        const Bytes cut(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(nSize));
        EXPECT_EQ(Read(cut), nullptr) << "cut to " << nSize << " bytes";
    }
    // The parentheses test depth, 5000 levels of it, while the long sum tests length without any
    // nesting.
    const struct {
        const char* pszName;
        std::string strHeader;
    } kHeaders[] = {
        {"another character set", "Content-Type: text/plain; charset=ISO-8859-1\n"},
        {"a plural rule that is not one", MoHeader("nplurals=2; plural=n !=;")},
        {"no form", MoHeader("nplurals=0; plural=0;")},
        {"a rule nested past any language", MoHeader("nplurals=2; plural=" + std::string(5000, '(') + "n" +
                                                     std::string(5000, ')') + ";")},
        {"a rule longer than any language's", MoHeader("nplurals=2; plural=" + LongRule(30000) + ";")},
    };
    // The second entry is an ordinary one, so only the header can cause the refusal.
    for (const auto& c : kHeaders)
        EXPECT_EQ(Read(MakeMo({{"", c.strHeader}, {"a", "b"}})), nullptr) << c.pszName;
}

TEST(Catalogue, APluralRuleGivesEachLanguagesForms) {
    // For 112 in the first three-form rule, n%10 is 2 but n%100 is 12, neither below 10 nor at
    // least 20, so the form is 2. The last rule checks that subtraction groups from the left: for
    // 3, 7 - 3 - 1 = 3. That result also shows that FormFor doesn't limit itself to nplurals.
    const struct {
        const char* pszForms;
        std::vector<std::pair<unsigned long, unsigned long>> forms;  // n, its form
    } kCases[] = {
        {"nplurals=2; plural=(n != 1);", {{0, 1}, {1, 0}, {2, 1}}},
        {"nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}}},
        {"nplurals=1; plural=0;", {{0, 0}, {1, 0}, {5, 0}}},
        {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         {{1, 0}, {2, 1}, {5, 2}, {11, 2}, {21, 0}, {22, 1}, {112, 2}}},
        {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         {{1, 0}, {3, 1}, {13, 2}, {21, 2}, {24, 1}}},
        {"nplurals=2; plural=!(n == 1);", {{1, 0}, {4, 1}}},
        {"nplurals=2; plural=n / 0 + n % 0;", {{3, 0}}},  // a division by zero gives 0
        {"nplurals=2; plural=(2 * n + 1) - n - 1;", {{0, 0}, {1, 1}, {3, 3}}},
    };
    for (const auto& c : kCases) {
        const auto pRule = CPluralRule::Parse(c.pszForms);
        ASSERT_NE(pRule, nullptr) << c.pszForms;
        for (const auto& [n, nForm] : c.forms)
            EXPECT_EQ(pRule->FormFor(n), nForm) << c.pszForms << " for " << n;
    }
}

// The catalogue the programs carry is the English one, and a sound one.
TEST(Catalogue, TheBuiltInOneIsTheEnglishCatalogue) {
    // The built-in bytes pass through the same reader as the test catalogues, so the refusals
    // above apply to them too.
    const auto pCatalogue = CCatalogue::FromBytes(std::string(BuiltInEnglishCatalogue()));
    ASSERT_NE(pCatalogue, nullptr);
    EXPECT_STREQ(pCatalogue->Find("終了しました。"), "Finished.");
}

}  // namespace
