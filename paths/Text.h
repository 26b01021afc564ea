// SPDX-License-Identifier: MIT
#pragma once
// Text helpers shared by every concern that handles user text.

#include <string>

// Removes the trailing run of ASCII white space (space, tab, line feed,
// vertical tab, form feed, carriage return). Leading space stays, and so does
// any other character: a wide ideographic space is not white space here.
//
// Looking at bytes from the end is the same as stepping over whole characters
// in both encodings the program meets: no byte of a UTF-8 sequence and no trail
// byte of Shift-JIS lies in the ASCII white-space range.
std::string TrimTrailingSpace(std::string strText);
