# SPDX-License-Identifier: MIT
# Writes the compiled catalogue MO as the C++ source OUT, its bytes an array:
#   cmake -DMO=en.mo -DOUT=BuiltInCatalogue.cpp -P embed_catalogue.cmake
file(READ "${MO}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp" "// Generated from po/en.po by res/embed_catalogue.cmake.
#include \"res/BuiltInCatalogue.h\"

namespace {
const unsigned char kBytes[] = {
${bytes}};
}  // namespace

std::string_view BuiltInEnglishCatalogue() {
    return std::string_view(reinterpret_cast<const char*>(kBytes), sizeof kBytes);
}
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
