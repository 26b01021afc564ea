// SPDX-License-Identifier: MIT
#pragma once
// A compiled GNU gettext catalogue (a .mo file), read by the program itself:
// every size and offset in it is checked against the bytes before any text
// is taken from it, so that a damaged or hostile file is refused as a whole
// instead of being walked past its end. Read so, the same code serves the
// catalogues on disk and the English one built into the programs.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A plural rule as a catalogue's header writes it ("nplurals=2; plural=(n
// != 1);"): C's operators on unsigned integers, n the count.
class CPluralRule {
public:
    // The rule of a Plural-Forms value; nullptr where it is not one, or is
    // nested deeper than any language needs.
    static std::unique_ptr<CPluralRule> Parse(std::string_view strForms);
    // English's, where a catalogue names none: the first form for one.
    static std::unique_ptr<CPluralRule> Germanic();

    int FormCount() const { return m_nForms; }
    // The form for n, from 0; a division by zero gives 0.
    unsigned long FormFor(unsigned long n) const;

    struct SNode {
        char cOp;  // 'n', '#' (a number), '?', '!', or the operator's first character ('=' is ==, '<' <, 'l' <=, ...)
        unsigned long nValue;
        int nLeft, nMiddle, nRight;
    };

private:
    unsigned long Evaluate(int nNode, unsigned long n) const;

    int m_nForms = 2;
    int m_nRoot = -1;
    std::vector<SNode> m_nodes;
};

class CCatalogue {
public:
    // The catalogue held in bytes; nullptr where they are not a whole and
    // sound one: a header that is not a catalogue's, a string table or a
    // string past the end, a string without its terminating zero, a
    // character set other than UTF-8, a plural rule that cannot be read.
    static std::unique_ptr<CCatalogue> FromBytes(std::string bytes);
    // The catalogue in the file strPath, read as FromBytes reads bytes;
    // nullptr also where the file cannot be read or is larger than any
    // catalogue of the program.
    static std::unique_ptr<CCatalogue> FromFile(const std::string& strPath);

    // The translation of pszSource, nullptr where the catalogue has none.
    const char* Find(const char* pszSource) const;
    // The translation for n of the text with the singular pszSingular,
    // nullptr where the catalogue has none.
    const char* FindPlural(const char* pszSingular, unsigned long n) const;

private:
    struct SEntry {
        std::string_view strTranslation;  // plural forms one after another, each ending in '\0'
    };
    std::string m_bytes;
    std::unordered_map<std::string_view, SEntry> m_entries;
    std::unique_ptr<CPluralRule> m_pPlural;
};
