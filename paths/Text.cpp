// SPDX-License-Identifier: MIT
#include "paths/Text.h"

namespace {
// Steps back from the end to find the length to keep; text of white space alone becomes empty.
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

std::string TrimTrailingSpace(std::string strText) {
    size_t n = strText.size();
    while (n > 0 && IsAsciiSpace(strText[n - 1]))
        --n;
    strText.resize(n);
    return strText;
}
