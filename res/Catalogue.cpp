// SPDX-License-Identifier: MIT
#include "res/Catalogue.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Turns the bytes of a gettext .mo file into a lookup table from source text to translation, and
// picks plural forms by evaluating the rule in the catalogue's header. FromFile only loads bytes
// and hands them to FromBytes, which checks the magic number first, since that fixes the byte
// order of later reads, then the tables, then the strings. The header is itself an entry, so
// character set and plural rule are settled after the loop over the entries. CRuleParser writes
// the rule as a flat vector of nodes linked by index, which Evaluate walks recursively. The
// table's keys and values are views into the catalogue's own bytes.
constexpr uint32_t kMagic = 0x950412de;
constexpr size_t kHeaderSize = 28;
// The program's catalogues hold a few hundred texts; a larger file is not one.
constexpr std::streamoff kLargestFile = 16 << 20;
// Plural rules of real languages nest a few levels; a deeper one is an attack
// on the stack, not a language.
constexpr int kDeepestRule = 64;
// Evaluating walks the rule's tree; a rule of more nodes is not a language's.
constexpr size_t kLargestRule = 1000;

// The rule's tokens and the recursive descent over C's precedence.
class CRuleParser {
public:
    // The nodes are written straight into the caller's vector, so the tree outlives the parser.
    // Children are added before their parent and therefore have lower indices: "n != 1" gives n at
    // 0, the number at 1 and the comparison at 2, the root.
    CRuleParser(std::string_view strText, std::vector<CPluralRule::SNode>& nodes) : m_strText(strText), m_nodes(nodes) {}

    // The root node, -1 where the text is not a whole expression.
    int ParseAll() {
        const int nRoot = Conditional(0);
        SkipSpace();
        // Text left over fails the rule: "n 1" parses n as a root, but the position stops before
        // the 1.
        return nRoot >= 0 && m_nPos == m_strText.size() ? nRoot : -1;
    }

private:
    void SkipSpace() {
        while (m_nPos < m_strText.size() && std::isspace(static_cast<unsigned char>(m_strText[m_nPos])))
            ++m_nPos;
    }
    bool Take(std::string_view strToken) {
        SkipSpace();
        // SkipSpace stops at the end of the text, so the position never exceeds its size and
        // substr yields an empty view there instead of throwing.
        if (m_strText.substr(m_nPos, strToken.size()) != strToken)
            return false;
        // "<" is not taken from "<=", nor "!" from "!=".
        if (strToken.size() == 1 && (strToken == "<" || strToken == ">" || strToken == "!") &&
            m_strText.substr(m_nPos + 1, 1) == "=")
            return false;
        m_nPos += strToken.size();
        return true;
    }
    // Failure travels upwards through here: a missing operand, passed as -1, makes the parent -1
    // too, so callers can nest calls without testing each result. Only the leaves 'n' and '#' may
    // lack a left operand, and only they and '!' a right one. Note the parameter order, right
    // before middle.
    int Add(char cOp, int nLeft, int nRight = -1, int nMiddle = -1, unsigned long nValue = 0) {
        if ((nLeft < 0 && cOp != 'n' && cOp != '#') || m_nodes.size() >= kLargestRule)
            return -1;
        if ((cOp != '!' && cOp != 'n' && cOp != '#' && nRight < 0) || (cOp == '?' && nMiddle < 0))
            return -1;
        m_nodes.push_back({cOp, nValue, nLeft, nMiddle, nRight});
        return static_cast<int>(m_nodes.size()) - 1;
    }

    int Conditional(int nDepth) {
        if (nDepth > kDeepestRule)
            return -1;
        const int nCondition = Binary(0, nDepth);
        if (nCondition < 0 || !Take("?"))
            return nCondition;
        const int nThen = Conditional(nDepth + 1);
        if (nThen < 0 || !Take(":"))
            return -1;
        // Recursing for the last part makes the operator group to the right: "a ? b : c ? d : e"
        // reads as a ? b : (c ? d : e). Each further link of such a chain costs one level of
        // depth.
        const int nElse = Conditional(nDepth + 1);
        return Add('?', nCondition, nElse, nThen);
    }

    // The binary operators by level, loosest first.
    int Binary(size_t nLevel, int nDepth) {
        // A row's unused slots have a null token, which the loop below skips. The row number is
        // the precedence level, so a new operator must go into the row where it binds.
        static const struct {
            const char* pszToken;
            char cOp;
        } kLevels[][4] = {
            {{"||", '|'}},
            {{"&&", '&'}},
            {{"==", '='}, {"!=", 'N'}},
            {{"<=", 'l'}, {">=", 'g'}, {"<", '<'}, {">", '>'}},
            {{"+", '+'}, {"-", '-'}},
            {{"*", '*'}, {"/", '/'}, {"%", '%'}},
        };
        if (nLevel == std::size(kLevels))
            return Unary(nDepth);
        int nLeft = Binary(nLevel + 1, nDepth);
        for (;;) {
            char cOp = 0;
            for (const auto& op : kLevels[nLevel]) {
                if (op.pszToken && Take(op.pszToken)) {
                    cOp = op.cOp;
                    break;
                }
            }
            if (cOp == 0 || nLeft < 0)
                return nLeft;
            // The result becomes the left operand of the next round, which groups to the left: "n
            // - 1 - 1" is (n - 1) - 1.
            nLeft = Add(cOp, nLeft, Binary(nLevel + 1, nDepth));
        }
    }

    int Unary(int nDepth) {
        // Needed here as well as in Conditional, because a run of "!" recurses through this method
        // alone.
        if (nDepth > kDeepestRule)
            return -1;
        if (Take("!"))
            return Add('!', Unary(nDepth + 1));
        if (Take("(")) {
            const int nInner = Conditional(nDepth + 1);
            return Take(")") ? nInner : -1;
        }
        if (Take("n"))
            return Add('n', -1);
        SkipSpace();
        if (m_nPos < m_strText.size() && std::isdigit(static_cast<unsigned char>(m_strText[m_nPos]))) {
            unsigned long nValue = 0;
            while (m_nPos < m_strText.size() && std::isdigit(static_cast<unsigned char>(m_strText[m_nPos])))
                nValue = nValue * 10 + static_cast<unsigned long>(m_strText[m_nPos++] - '0');
            return Add('#', -1, -1, -1, nValue);
        }
        return -1;
    }

    std::string_view m_strText;
    size_t m_nPos = 0;
    std::vector<CPluralRule::SNode>& m_nodes;
};

// The value of the header's field strName ("Plural-Forms"), "" where absent.
std::string_view HeaderField(std::string_view strHeader, std::string_view strName) {
    size_t nLine = 0;
    while (nLine < strHeader.size()) {
        size_t nEnd = strHeader.find('\n', nLine);
        if (nEnd == std::string_view::npos)
            nEnd = strHeader.size();
        const std::string_view strLine = strHeader.substr(nLine, nEnd - nLine);
        if (strLine.size() > strName.size() && strLine.substr(0, strName.size()) == strName &&
            strLine[strName.size()] == ':')
            return strLine.substr(strName.size() + 1);
        nLine = nEnd + 1;
    }
    return {};
}

// The name ends at white space or a semicolon and is compared in lower case, so "charset=UTF-8"
// passes. ASCII passes too, being a subset of UTF-8.
bool IsUtf8Charset(std::string_view strContentType) {
    const size_t nAt = strContentType.find("charset=");
    if (nAt == std::string_view::npos)
        return true;  // no conversion named: the bytes as they are
    std::string strCharset;
    for (char c : strContentType.substr(nAt + 8)) {
        if (std::isspace(static_cast<unsigned char>(c)) || c == ';')
            break;
        strCharset += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return strCharset == "utf-8" || strCharset == "utf8" || strCharset == "ascii" || strCharset == "us-ascii";
}

// Reads the catalogue's 32-bit fields in the byte order its magic number has.
class CFields {
public:
    explicit CFields(const std::string& bytes) : m_bytes(bytes) {}
    // Must run before other fields are read, as it leaves m_bSwapped set for them. Reading starts
    // as little-endian: the bytes de 12 04 95 give the magic at once, while 95 04 12 de give it
    // only once swapped.
    bool ReadMagic() {
        const uint32_t nMagic = Get(0);
        if (nMagic == kMagic)
            return true;
        m_bSwapped = true;
        return Get(0) == kMagic;
    }
    // Does no bounds check of its own: the caller must have made sure that four bytes exist at
    // nOffset.
    uint32_t Get(uint64_t nOffset) const {
        uint32_t n = 0;
        for (int i = 0; i < 4; ++i) {
            const auto b = static_cast<uint8_t>(m_bytes[static_cast<size_t>(nOffset) + static_cast<size_t>(i)]);
            n |= static_cast<uint32_t>(b) << (m_bSwapped ? 8 * (3 - i) : 8 * i);
        }
        return n;
    }
    // The string of the table entry at nOffset (length, then offset), or
    // false where it lies past the end or lacks its terminating zero.
    bool String(uint64_t nOffset, std::string_view& str) const {
        const uint64_t nLength = Get(nOffset);
        const uint64_t nAt = Get(nOffset + 4);
        // The sum is the index of the terminating zero, so it must itself lie inside the bytes.
        // Both parts come from 32-bit fields and are added in 64 bits, so the sum cannot wrap.
        if (nAt + nLength >= m_bytes.size() || m_bytes[static_cast<size_t>(nAt + nLength)] != '\0')
            return false;
        str = std::string_view(m_bytes).substr(static_cast<size_t>(nAt), static_cast<size_t>(nLength));
        return true;
    }

private:
    const std::string& m_bytes;
    bool m_bSwapped = false;
};

}  // namespace

std::unique_ptr<CPluralRule> CPluralRule::Parse(std::string_view strForms) {
    auto pRule = std::make_unique<CPluralRule>();
    const size_t nCount = strForms.find("nplurals=");
    // The search starts behind "nplurals=", so the count has to come before the rule.
    const size_t nPlural = strForms.find("plural=", nCount == std::string_view::npos ? 0 : nCount + 9);
    if (nCount == std::string_view::npos || nPlural == std::string_view::npos)
        return nullptr;
    int nForms = 0;
    for (size_t i = nCount + 9; i < strForms.size() && std::isdigit(static_cast<unsigned char>(strForms[i])); ++i) {
        nForms = nForms * 10 + (strForms[i] - '0');
        // Testing after each digit keeps nForms far from overflowing, however many digits follow.
        if (nForms > 100)
            return nullptr;
    }
    if (nForms < 1)
        return nullptr;
    std::string_view strRule = strForms.substr(nPlural + 7);
    // Without a semicolon find gives npos, and the rest of the text is taken as the rule.
    strRule = strRule.substr(0, strRule.find(';'));
    pRule->m_nForms = nForms;
    pRule->m_nRoot = CRuleParser(strRule, pRule->m_nodes).ParseAll();
    return pRule->m_nRoot >= 0 ? std::move(pRule) : nullptr;
}

// For n = 1 the comparison gives 0, the first form; for 0 or 5 it gives 1, the second.
std::unique_ptr<CPluralRule> CPluralRule::Germanic() { return Parse("nplurals=2; plural=(n != 1);"); }

unsigned long CPluralRule::FormFor(unsigned long n) const { return Evaluate(m_nRoot, n); }

unsigned long CPluralRule::Evaluate(int nNode, unsigned long n) const {
    const SNode& node = m_nodes[static_cast<size_t>(nNode)];
    switch (node.cOp) {
    case 'n':
        return n;
    case '#':
        return node.nValue;
    case '!':
        return !Evaluate(node.nLeft, n);
    case '?':
        // Only the chosen branch is evaluated.
        return Evaluate(node.nLeft, n) ? Evaluate(node.nMiddle, n) : Evaluate(node.nRight, n);
    case '|':
        return Evaluate(node.nLeft, n) || Evaluate(node.nRight, n);
    case '&':
        return Evaluate(node.nLeft, n) && Evaluate(node.nRight, n);
    default:
        break;
    }
    const unsigned long a = Evaluate(node.nLeft, n);
    const unsigned long b = Evaluate(node.nRight, n);
    switch (node.cOp) {
    case '=':
        return a == b;
    case 'N':
        return a != b;
    case '<':
        return a < b;
    case '>':
        return a > b;
    case 'l':
        return a <= b;
    case 'g':
        return a >= b;
    case '+':
        return a + b;
    case '-':
        // Unsigned arithmetic wraps: n - 1 for n = 0 is the largest unsigned long, not -1.
        return a - b;
    case '*':
        return a * b;
    case '/':
        // Division by zero is undefined in C++, and the divisor may depend on n, so it is tested
        // at evaluation.
        return b == 0 ? 0 : a / b;
    case '%':
        return b == 0 ? 0 : a % b;
    default:
        return 0;
    }
}

std::unique_ptr<CCatalogue> CCatalogue::FromBytes(std::string bytes) {
    auto pCatalogue = std::unique_ptr<CCatalogue>(new CCatalogue);
    // The bytes move to their final place before any view is taken; changing m_bytes later would
    // leave the table's views dangling.
    pCatalogue->m_bytes = std::move(bytes);
    const std::string& b = pCatalogue->m_bytes;
    // Covers the fixed header fields read below, which Get does not check.
    if (b.size() < kHeaderSize)
        return nullptr;
    CFields fields(b);
    // The major revision is the upper half of the field. A wrong magic number yields 2, so the one
    // test below refuses both cases.
    const uint32_t nMajorRevision = fields.ReadMagic() ? fields.Get(4) >> 16 : 2;
    if (nMajorRevision > 1)
        return nullptr;
    const uint64_t nCount = fields.Get(8);
    const uint64_t nOriginals = fields.Get(12);
    const uint64_t nTranslations = fields.Get(16);
    // Each table holds nCount pairs of 32-bit fields, inside the file.
    if (nOriginals + nCount * 8 > b.size() || nTranslations + nCount * 8 > b.size())
        return nullptr;
    std::string_view strHeader;
    for (uint64_t i = 0; i < nCount; ++i) {
        std::string_view strOriginal, strTranslation;
        if (!fields.String(nOriginals + i * 8, strOriginal) || !fields.String(nTranslations + i * 8, strTranslation))
            return nullptr;
        // A plural entry's original is its singular, '\0', its plural.
        strOriginal = strOriginal.substr(0, strOriginal.find('\0'));
        if (strOriginal.empty())
            strHeader = strTranslation;
        else
            pCatalogue->m_entries[strOriginal] = {std::string_view(strTranslation.data(), strTranslation.size() + 1)};
    }
    if (!IsUtf8Charset(HeaderField(strHeader, "Content-Type")))
        return nullptr;
    const std::string_view strForms = HeaderField(strHeader, "Plural-Forms");
    pCatalogue->m_pPlural = strForms.empty() ? CPluralRule::Germanic() : CPluralRule::Parse(strForms);
    if (!pCatalogue->m_pPlural)
        return nullptr;
    return pCatalogue;
}

std::unique_ptr<CCatalogue> CCatalogue::FromFile(const std::string& strPath) {
    // Opened at the end so that tellg gives the size, hence the seek back to 0 before reading.
    std::ifstream file(strPath, std::ios::binary | std::ios::ate);
    if (!file)
        return nullptr;
    const std::streamoff nSize = file.tellg();
    if (nSize < 0 || nSize > kLargestFile)
        return nullptr;
    std::string bytes(static_cast<size_t>(nSize), '\0');
    file.seekg(0);
    if (!file.read(bytes.data(), nSize))
        return nullptr;
    return FromBytes(std::move(bytes));
}

// The pointer returned lies in the catalogue's bytes and is valid only as long as the catalogue.
// For a plural entry it reads as the first form, since a zero ends it.
const char* CCatalogue::Find(const char* pszSource) const {
    const auto it = m_entries.find(pszSource);
    return it == m_entries.end() || it->second.strTranslation.size() <= 1 ? nullptr : it->second.strTranslation.data();
}

const char* CCatalogue::FindPlural(const char* pszSingular, unsigned long n) const {
    const auto it = m_entries.find(pszSingular);
    if (it == m_entries.end())
        return nullptr;
    // The forms follow one another, each ending in '\0'; a missing one is no translation.
    std::string_view strForms = it->second.strTranslation;
    // Each round drops one form. With "file\0files\0" and n = 5 the Germanic rule gives 1: the
    // first five characters go and "files" is left. A form number beyond those present runs out of
    // text and ends in nullptr.
    for (unsigned long nForm = m_pPlural->FormFor(n); nForm > 0; --nForm) {
        const size_t nEnd = strForms.find('\0');
        if (nEnd + 1 >= strForms.size())
            return nullptr;
        strForms.remove_prefix(nEnd + 1);
    }
    return strForms.size() > 1 ? strForms.data() : nullptr;
}
