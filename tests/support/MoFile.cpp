// SPDX-License-Identifier: MIT
#include "support/MoFile.h"

#include <filesystem>

// Builds gettext catalogues in memory and puts them, or a copy of a program, into a folder tree
// for a test. MakeMo first works out where the tables and strings will lie, then fills both tables
// while it gathers the strings, and joins the parts last. Entries keep the caller's order and the
// hash table has size 0, so gettext finds a text by binary search: pass the originals sorted, the
// empty one first. DamagedMo spoils a catalogue that MakeMo made, and PutCatalogue writes such
// bytes to disk.
Bytes MakeMo(const std::vector<MoEntry>& entries) {
    const uint32_t n = static_cast<uint32_t>(entries.size());
    const uint32_t nOriginals = 28;
    // A table takes 8 bytes an entry, a length and an offset. With two entries the originals'
    // table is at 28, the translations' at 44 and the strings at 60.
    const uint32_t nTranslations = nOriginals + 8 * n;
    Bytes mo;
    for (uint32_t v : {0x950412deu, 0u, n, nOriginals, nTranslations, 0u, nTranslations + 8 * n})
        PutLe32(mo, v);
    Bytes strings;
    Bytes tables[2];
    const uint32_t nStringsAt = nTranslations + 8 * n;
    for (int nTable = 0; nTable < 2; ++nTable) {
        for (const MoEntry& e : entries) {
            const std::string& str = nTable == 0 ? e.first : e.second;
            // The length leaves out the closing zero pushed below but counts zeros inside the
            // text, so a singular and plural pair stays one string.
            PutLe32(tables[nTable], static_cast<uint32_t>(str.size()));
            // The offset counts from the start of the file, so it must be taken before the string
            // is appended.
            PutLe32(tables[nTable], nStringsAt + static_cast<uint32_t>(strings.size()));
            strings.insert(strings.end(), str.begin(), str.end());
            strings.push_back(0);
        }
    }
    for (const Bytes& table : tables)
        mo.insert(mo.end(), table.begin(), table.end());
    mo.insert(mo.end(), strings.begin(), strings.end());
    return mo;
}

std::string MoHeader(const std::string& strPluralForms) {
    return "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + strPluralForms + "\n";
}

Bytes DamagedMo() {
    Bytes mo = MakeMo({{"", MoHeader()}, {"終了しました。", "Damaged."}});
    // The low byte comes first, so ff ff ff 7f reads as 0x7fffffff. The rest still describes two
    // entries.
    for (size_t i = 0; i < 4; ++i)
        mo[kMoCountField + i] = i == 3 ? 0x7f : 0xff;
    return mo;
}

void PutCatalogue(const std::string& strFolder, const std::string& strLanguage, const Bytes& bytes) {
    const std::filesystem::path folder = std::filesystem::path(strFolder) / strLanguage / "LC_MESSAGES";
    std::filesystem::create_directories(folder);
    WriteBytes((folder / "snipwright.mo").string(), bytes);
}

std::string CopyProgramAlone(const std::string& strFolder, const std::string& strProgram) {
    const std::filesystem::path bin = std::filesystem::path(strFolder) / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path copy = bin / std::filesystem::path(strProgram).filename();
    // Overwriting lets a test call this twice for one folder; other failures throw.
    std::filesystem::copy_file(strProgram, copy, std::filesystem::copy_options::overwrite_existing);
    return copy.string();
}
