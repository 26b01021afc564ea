// SPDX-License-Identifier: MIT
#pragma once
// The English catalogue, compiled from po/en.po into the programs at build
// time, as the pictures are: a copy of a program alone in a folder speaks
// English without files beside it.

#include <string_view>

// The bytes of the compiled catalogue (a .mo file).
std::string_view BuiltInEnglishCatalogue();
