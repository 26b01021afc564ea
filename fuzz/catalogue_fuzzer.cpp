// SPDX-License-Identifier: MIT
// A compiled catalogue (.mo) as a damaged disk or a hostile hand may leave it
// beside the programs. Reading it never reads past its bytes; a catalogue
// that is read gives texts that end inside it, for any count, whatever its
// plural rule. The bytes are also tried as a plural rule of their own.

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "res/Catalogue.h"

namespace {
const unsigned long kCounts[] = {0, 1, 2, 5, 11, 22, 101, 1000001, ULONG_MAX};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const std::string bytes(reinterpret_cast<const char*>(pData), nSize);
    if (const auto pRule = CPluralRule::Parse(bytes)) {
        FUZZ_CHECK(pRule->FormCount() >= 1);
        for (unsigned long n : kCounts)
            (void)pRule->FormFor(n);
    }
    const auto pCatalogue = CCatalogue::FromBytes(bytes);
    if (!pCatalogue)
        return 0;
    // The seeds' texts, so that the lookups find something to walk.
    for (const char* pszSource : {"a", "%1 file", "終了しました。", ""}) {
        if (const char* pszText = pCatalogue->Find(pszSource))
            FUZZ_CHECK(std::strlen(pszText) < nSize);
        for (unsigned long n : kCounts) {
            if (const char* pszText = pCatalogue->FindPlural(pszSource, n))
                FUZZ_CHECK(std::strlen(pszText) < nSize);
        }
    }
    return 0;
}
