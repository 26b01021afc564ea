// SPDX-License-Identifier: MIT
#pragma once
// Stepping through a path's text by whole characters, so that no byte inside a
// multi-byte character is ever taken for a separator, a dot or a quote.

#include <cstddef>
#include <string>

#include "paths/PathUtil.h"

// The length in bytes of the character that begins at byte nPos (nPos <
// strText.size()). A byte that cannot begin a well-formed character of the
// style's encoding counts as a character of its own.
size_t CharLengthAt(EPathStyle style, const std::string& strText, size_t nPos);

// Byte position of the first / last single-byte character c, or npos.
size_t FindFirstChar(EPathStyle style, const std::string& strText, char c);
size_t FindLastChar(EPathStyle style, const std::string& strText, char c);

// Byte position of the first occurrence of strKey that begins on a character
// boundary of strText, or npos.
size_t FindAtCharBoundary(EPathStyle style, const std::string& strText, const std::string& strKey);

// ASCII letters upper-cased; every multi-byte character left whole, so a trail
// byte that happens to look like a lower-case letter keeps its value.
std::string UpperAscii(EPathStyle style, std::string strText);

// The longest head of strText of at most nMaxBytes bytes that ends on a
// character boundary.
std::string CutToWholeChars(EPathStyle style, const std::string& strText, size_t nMaxBytes);
