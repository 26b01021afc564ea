// SPDX-License-Identifier: MIT
#pragma once
// Compiled catalogues (.mo files) made by the tests themselves, sound or
// damaged on purpose, and put where the programs look for them.

#include <string>
#include <utility>
#include <vector>

#include "support/WavFixture.h"

// One entry: the original ("" for the header; singular '\0' plural for a
// text that counts) and its translation (the forms one after another, each
// but the last followed by '\0').
using MoEntry = std::pair<std::string, std::string>;

// A little-endian catalogue of the entries, in their order, as msgfmt
// lays it out: the header, the two string tables, then the strings.
Bytes MakeMo(const std::vector<MoEntry>& entries);
// The header of a UTF-8 catalogue with the plural rule strPluralForms.
std::string MoHeader(const std::string& strPluralForms = "nplurals=2; plural=(n != 1);");

// Offsets of the header's fields, for damaging them.
constexpr size_t kMoCountField = 8;
constexpr size_t kMoOriginalsField = 12;
constexpr size_t kMoTranslationsField = 16;

// A catalogue that says it holds 0x7fffffff strings, in a file of a few bytes.
Bytes DamagedMo();

// Writes bytes as strFolder/<strLanguage>/LC_MESSAGES/snipwright.mo, making the folders.
void PutCatalogue(const std::string& strFolder, const std::string& strLanguage, const Bytes& bytes);

// A copy of the program strProgram as strFolder/bin/<its name>, alone, as a
// user carries it around; its catalogues would lie in strFolder/share/locale.
std::string CopyProgramAlone(const std::string& strFolder, const std::string& strProgram);
